/*
 * Holds what the user reads about the host connection: the status dialog's titles and buttons, the
 * login's outcomes and the loss of the line. The rows go by the named ids of qelres/strings.h, and
 * SessionStrings passes them to RegisterProgramStrings as one group.
 */
#include "session_strings.h"

#include "qelres/strings.h"

namespace qelres {
namespace {

// The title ids run against the host numbers: 14 names host 2 and 15 names host 1, so a title
// cannot be found by adding the host number to a base. kMsgFromHost carries one %1 in each
// language and no other percent sign, which the tests check along with its exact English text.
constexpr platform::StringEntry kSessionStrings[] = {
    {kStatusTitleHost2, "Connecting status(Remote Host 2)", "連線狀態(主機 2)", "连线状态(主机 2)"},
    {kStatusTitleHost1, "Connecting status(Remote Host 1)", "連線狀態(主機 1)", "连线状态(主机 1)"},
    {kMsgGatewayFailed, "Remote Host no response, Check Host name or Connecting later",
     "主機沒有回應,請檢查主機名稱或稍後再連線", "主机没有响应,请检查主机名称或稍后再连线"},
    {kMsgWaitTimeOut, "Waitting time out", "等待逾時", "等待超时"},
    {kMsgHostSystemError, "Remote Host System Error", "主機系統錯誤", "主机系统错误"},
    {kMsgUserNameError, "User Name Error", "使用者名稱錯誤", "用户名称错误"},
    {kMsgPasswordError, "User Password Error", "使用者密碼錯誤", "用户密码错误"},
    {kMsgServiceExpired, "Service period Expired", "服務期限已過", "服务期限已过"},
    {kMsgConnectionLostStatus, "Connecting is lost !", "連線中斷 !", "连线中断 !"},
    {kMsgConnectOk, "Connect OK", "連線成功", "连线成功"},
    {kStatusYes, "Yes", "是", "是"},
    {kMsgRepeatedLoginStatus, "Repeated login", "重複登入", "重复登录"},
    {kMsgDisconnectNow, "Disconnect now?", "現在中斷連線?", "现在断开连线?"},
    {kMsgWaitingResponse, "Waiting response time", "等待回應時間", "等待响应时间"},
    {kMsgRepeatedLogin, "Repeated login, connecting is lost", "重複登入,連線已中斷", "重复登录,连线已中断"},
    {kMsgConnectionLost, "Connecting with Host is lost", "與主機的連線已中斷", "与主机的连线已中断"},
    {kMsgHostShutdown, "Host is going to be shutdown. Please connect later", "主機即將關閉,請稍後再連線",
     "主机即将关闭,请稍后再连线"},
    {kMsgConnectionSettings, "Please Setting the connection information first.", "請先設定連線資料。",
     "请先设定连线资料。"},
    {kMsgFromHost, "Messgae comes from Host:\n\n%1", "主機訊息:\n\n%1", "主机信息:\n\n%1"},
    {kStatusCaption, "Connecting status", "連線狀態", "连线状态"},
    {kStatusCancel, "Cancel", "取消", "取消"},
};

}  // namespace

std::span<const platform::StringEntry> SessionStrings() { return kSessionStrings; }

}  // namespace qelres
