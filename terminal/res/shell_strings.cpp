#include "shell_strings.h"

#include "qelres/strings.h"

namespace qelres {
namespace {

constexpr platform::StringEntry kShellStrings[] = {
    {kMsgNoWebBrowser, "The embedded web browser is not available.\nPlease install the embedded web browser first.",
     "無法使用內嵌網頁瀏覽器。\n請先安裝內嵌網頁瀏覽器。", "无法使用内嵌网页浏览器。\n请先安装内嵌网页浏览器。"},
    {kWaitMessage, "Store system data now, Please wait...", "儲存系統資料中,請稍候...", "储存系统资料中,请稍候..."},
    {kWarningCaption, "System Warning", "系統警告", "系统警告"},
    {kWarningLine1, "Fails to start the embedded web browser.", "無法啟動內嵌網頁瀏覽器。", "无法启动内嵌网页浏览器。"},
    {kWarningLine2, "Part of the system functions cannot work.", "部分系統功能將無法使用。", "部分系统功能将无法使用。"},
    {kWarningLine3, "Want to continue to execute this program?", "是否繼續執行本程式?", "是否继续执行本程序?"},
    {kWarningDontShow, "Don't display this message next time", "下次不再顯示此訊息", "下次不再显示此信息"},
    {kWarningContinue, "Continue", "繼續", "继续"},
    {kWarningCancel, "Cancel", "取消", "取消"},
    {kAboutCaption, "About Velmont Tickora", "About Velmont Tickora", "About Velmont Tickora"},
    {kAboutName, "Velmont Tickora", "Velmont Tickora", "Velmont Tickora"},
    {kAboutCopyright1, "Copyright (C) 2026 The Qel developers.", "版權所有 (C) 2026 Qel 開發者。",
     "版权所有 (C) 2026 Qel 开发者。"},
    {kAboutCopyright2, "Real-time quotes of the Hong Kong and Taiwan markets.", "香港及台灣市場即時報價。",
     "香港及台湾市场实时报价。"},
    {kAboutCopyright3, "All rights reserved.", "保留一切權利。", "保留一切权利。"},
    {kAboutCredit, "Windows and printing by the Qt toolkit.", "視窗及列印採用 Qt 工具組。", "窗口及打印采用 Qt 工具包。"},
    {kAboutVersion, "Version:", "版本:", "版本:"},
    {kAboutOk, "OK", "確定", "确定"},
};

}  // namespace

std::span<const platform::StringEntry> ShellStrings() { return kShellStrings; }

}  // namespace qelres
