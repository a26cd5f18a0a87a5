/*
 * Holds the texts of the shell's small dialogs, the About box and the symbol database's download
 * and replacement, in three languages. The rows are keyed by the named ids of qelres/strings.h,
 * and ShellStrings hands them to RegisterProgramStrings as one group.
 */
#include "shell_strings.h"

#include "qelres/strings.h"

namespace qelres {
namespace {

// The About box's caption and name are the same in all three languages, so they cannot join a test
// that wants each translation to differ from the English. Newlines inside a message set its line
// breaks, and each translation places its own. The English text of kMsgSymbolUpdateAsk is two
// adjacent literals that the compiler joins; the space that ends the first one keeps "be" and
// "affected" apart.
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
    {kMsgDeleteFileError,
     "Deleting file error/failer.\nBefore restart the program,\nplease delete the symbol database file.",
     "刪除檔案錯誤。\n重新啟動程式前,\n請刪除商品資料庫檔案。", "删除文件错误。\n重新启动程序前,\n请删除商品数据库文件。"},
    {kMsgSymbolDownloadFailed, "System can not download Symbol files,\nplease check you network.",
     "系統無法下載商品檔案,\n請檢查您的網路。", "系统无法下载商品文件,\n请检查您的网络。"},
    {kMsgSymbolDownloaded, "You have succeeded to download the symbol database!", "商品資料庫下載成功!",
     "商品数据库下载成功!"},
    {kMsgSymbolUpdateAsk,
     "System is going to use 3-5min to update Symbol file, in this period read-time data receiving may be "
     "affected. Confirm update?",
     "系統將用 3-5 分鐘更新商品檔案,期間即時資料的接收可能受到影響。確定更新?",
     "系统将用 3-5 分钟更新商品文件,期间实时数据的接收可能受到影响。确定更新?"},
    {kSymbolStatusCaption, "Symbol Database refresh status", "商品資料庫更新狀態", "商品数据库更新状态"},
    {kSymbolStatusLastUpdate, "Last update:", "最後更新:", "最后更新:"},
    {kSymbolStatusState, "Status:", "狀態:", "状态:"},
    {kSymbolStatusClose, "Close", "關閉", "关闭"},
    {kMsgSymbolNotReplaced, "The new symbol database could not be put in place; the installed one stays in use.",
     "新的商品資料庫無法安裝,繼續使用現有的商品資料庫。", "新的商品数据库无法安装,继续使用现有的商品数据库。"},
};

}  // namespace

// The view covers the whole table, whose ids are far from contiguous: they run from 7 to 24204, so
// a row's position says nothing about its id.
std::span<const platform::StringEntry> ShellStrings() { return kShellStrings; }

}  // namespace qelres
