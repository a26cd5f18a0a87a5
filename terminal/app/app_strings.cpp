/*
 * Registers the program's strings, main menu and shortcut keys with the platform layer. The three
 * are tied by ids: a menu item names a command id and a string id, and an accelerator names the
 * same command id as its menu item. A text or key therefore stands in several places that must be
 * changed together.
 */
#include "qelapp/app_strings.h"
#include "platform/command_ids.h"
#include "platform/menu_resources.h"
#include "platform/string_table.h"

namespace qelapp {

namespace {
// Menu texts by id, so the menu reads in the user's language.
constexpr std::uint32_t kMenuFile = 22001, kMenuView = 22002, kMenuTools = 22003, kMenuHelp = 22004;
// The items of each menu are numbered from a base of their own: File from 22011, View from 22021,
// Tools from 22031 and Help from 22041. A new id must not repeat one already in the string table.
constexpr std::uint32_t kMenuConnect = 22011, kMenuDisconnect = 22012, kMenuRefresh = 22013, kMenuExit = 22014;
constexpr std::uint32_t kMenuBoard = 22021, kMenuPortfolio = 22022, kMenuWeb = 22023;
constexpr std::uint32_t kMenuDatabase = 22031, kMenuReload = 22032;
constexpr std::uint32_t kMenuHelpTopics = 22041, kMenuAbout = 22042;
}  // namespace

// The work hangs on a static initialiser, so it runs once however often this is called, and a
// second thread waits until the first is done.
void RegisterAppResources() {
  static const bool done = [] {
    // Each row is an id, then the English, Traditional Chinese and Simplified Chinese text, in
    // that order. The Chinese menu texts carry the access key as a Latin letter in brackets, so
    // Alt+F opens the File menu in all three. What follows the tab only shows the shortcut; the
    // key itself is bound by RegisterAccelerators below.
    static const platform::StringEntry strings[] = {
        {kStrAppTitle, "Velmont Tickora", "Velmont Tickora", "Velmont Tickora"},
        {kStrConnecting, "Connecting...", "連線中...", "连线中..."},
        {kStrConnectingTime, "Connecting time", "連線時間", "连线时间"},
        {kStrDataFileError, "Data file open Error", "資料檔開啟錯誤", "数据文件打开错误"},
        {kStrDisclaimer, "  The information provided by this product is for reference only !",
         "  本產品提供的資訊僅供參考 !", "  本产品提供的信息仅供参考 !"},
        {kStrUserFileError, "Can not open user file [Qel.idx/Qel.bdf].", "無法開啟使用者檔案 [Qel.idx/Qel.bdf]。",
         "无法打开用户文件 [Qel.idx/Qel.bdf]。"},
        {kMenuFile, "&File", "檔案(&F)", "文件(&F)"},
        {kMenuView, "&View", "檢視(&V)", "查看(&V)"},
        {kMenuTools, "&Tools", "工具(&T)", "工具(&T)"},
        {kMenuHelp, "&Help", "說明(&H)", "帮助(&H)"},
        {kMenuConnect, "Connec&t\tCtrl+T", "連線(&T)\tCtrl+T", "连线(&T)\tCtrl+T"},
        {kMenuDisconnect, "&Disconnect\tCtrl+D", "中斷連線(&D)\tCtrl+D", "断开连线(&D)\tCtrl+D"},
        {kMenuRefresh, "&Refresh\tCtrl+R", "重新整理(&R)\tCtrl+R", "刷新(&R)\tCtrl+R"},
        {kMenuExit, "E&xit", "結束(&X)", "退出(&X)"},
        {kMenuBoard, "Tickora Home\tF2", "Tickora 首頁\tF2", "Tickora 首页\tF2"},
        {kMenuPortfolio, "Portfolio\tF3", "投資組合\tF3", "投资组合\tF3"},
        {kMenuWeb, "Internet Browser\tF4", "網際網路瀏覽器\tF4", "互联网浏览器\tF4"},
        {kMenuDatabase, "&Symbol Database...", "商品資料庫(&S)...", "商品数据库(&S)..."},
        {kMenuReload, "&Reload Symbol Database", "重新載入商品資料庫(&R)", "重新载入商品数据库(&R)"},
        {kMenuHelpTopics, "Tickora &Help...", "Tickora 說明(&H)...", "Tickora 帮助(&H)..."},
        {kMenuAbout, "&About Tickora...", "關於 Tickora(&A)...", "关于 Tickora(&A)..."},
    };
    platform::ProgramModule().AddStrings(strings);
    using platform::MenuItem;
    // The English text is repeated here beside the string id, so a changed wording has to be made
    // both here and in the table.
    platform::RegisterMenu(
        nullptr, IDR_MAINFRAME,
        {MenuItem::Popup("&File",
                         {MenuItem::Command(ID_CONNECT, "Connec&t\tCtrl+T", kMenuConnect),
                          MenuItem::Command(ID_DISCONNECT, "&Disconnect\tCtrl+D", kMenuDisconnect),
                          MenuItem::Command(ID_REFRESH, "&Refresh\tCtrl+R", kMenuRefresh), MenuItem::Separator(),
                          MenuItem::Command(platform::ID_APP_EXIT, "E&xit", kMenuExit)},
                         kMenuFile),
         MenuItem::Popup("&View",
                         {MenuItem::Command(ID_MODE_BOARD, "Tickora Home\tF2", kMenuBoard),
                          MenuItem::Command(ID_MODE_PORTFOLIO, "Portfolio\tF3", kMenuPortfolio),
                          MenuItem::Command(ID_MODE_WEB, "Internet Browser\tF4", kMenuWeb)},
                         kMenuView),
         MenuItem::Popup("&Tools",
                         {MenuItem::Command(ID_SYMBOL_DATABASE, "&Symbol Database...", kMenuDatabase),
                          MenuItem::Command(ID_RELOAD_SYMBOLS, "&Reload Symbol Database", kMenuReload)},
                         kMenuTools),
         MenuItem::Popup("&Help",
                         {MenuItem::Command(platform::ID_HELP, "Tickora &Help...", kMenuHelpTopics),
                          MenuItem::Separator(),
                          MenuItem::Command(platform::ID_APP_ABOUT, "&About Tickora...", kMenuAbout)},
                         kMenuHelp)});
    // Uses the same IDR_MAINFRAME id as the menu. To move Connect from Ctrl+T, change this entry,
    // the menu item above and all three texts of kMenuConnect.
    platform::RegisterAccelerators(nullptr, IDR_MAINFRAME,
                                   {{"Ctrl+T", ID_CONNECT},
                                    {"Ctrl+D", ID_DISCONNECT},
                                    {"Ctrl+R", ID_REFRESH},
                                    {"F2", ID_MODE_BOARD},
                                    {"F3", ID_MODE_PORTFOLIO},
                                    {"F4", ID_MODE_WEB}});
    return true;
  }();
  (void)done;
}

}  // namespace qelapp
