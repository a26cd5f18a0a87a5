/*
 * Registers the texts, menu and shortcut keys of the web page mode under IDR_HTMLTYPE, and makes
 * the document template that uses the same id. RegisterWebResources adds the texts in three
 * languages, then builds on copies of the frame's own menu and keys, so those must be registered
 * before it is called. The position in kExchanges ties an exchange's address, command id and menu
 * text together. NewWebTemplate registers nothing itself, so the resources must be in place before
 * a frame loads them.
 */
#include "qelweb/web_resources.h"

#include "platform/doc_template.h"
#include "platform/menu_resources.h"
#include "platform/string_table.h"
#include "qelweb/html_doc.h"
#include "qelweb/html_view.h"
#include "qelweb/web_ids.h"

namespace qelweb {

namespace {

using platform::MenuItem;
using platform::UINT;

// String ids for the menu texts. Together with the ten names from 24020 to 24029 they must stay
// distinct, so a new text needs a number outside both runs.
constexpr UINT kTextFavorite = 24001, kTextAddFavorite = 24002, kTextGo = 24003, kTextForward = 24004,
               kTextBackward = 24005, kTextStop = 24006, kTextRefresh = 24007, kTextHome = 24008,
               kTextPrint = 24009, kTextExchanges = 24010;
constexpr UINT kTextExchangeFirst = 24020;  // the ten exchanges' names in the menu

// The menu name in three languages and the address to open. All four are pointers to literals, so
// they stay valid for the whole run.
struct Exchange {
  const char* english;
  const char* traditional;
  const char* simplified;
  const char* address;
};

// The order is part of the meaning: entry i belongs to command ID_WEB_EXCHANGE_FIRST + i, so
// moving a row changes what a command opens. The size 10 is repeated in the loops below and must
// change with it.
constexpr Exchange kExchanges[10] = {
    {"The Stock Exchange of Hong Kong", "香港聯合交易所", "香港联合交易所", "https://www.hkex.com.hk/"},
    {"Taiwan Stock Exchange", "臺灣證券交易所", "台湾证券交易所", "https://www.twse.com.tw/"},
    {"The New York Stock Exchange", "紐約證券交易所", "纽约证券交易所", "https://www.nyse.com/"},
    {"NASDAQ", "那斯達克", "纳斯达克", "https://www.nasdaq.com/"},
    {"Tokyo Stock Exchange", "東京證券交易所", "东京证券交易所", "https://www.jpx.co.jp/"},
    {"London Stock Exchange", "倫敦證券交易所", "伦敦证券交易所", "https://www.londonstockexchange.com/"},
    {"Bourse de Paris", "巴黎證券交易所", "巴黎证券交易所", "https://www.euronext.com/"},
    {"Deutsche Bourse Group", "德國證券交易所集團", "德国证券交易所集团", "https://www.deutsche-boerse.com/"},
    {"Stock Exchange of Singapore", "新加坡證券交易所", "新加坡证券交易所", "https://www.sgx.com/"},
    {"Toronto Stock Exchange", "多倫多證券交易所", "多伦多证券交易所", "https://www.tsx.com/"},
};

void RegisterStrings() {
  // Each entry has its id, then the English, traditional and simplified Chinese text. The part
  // after a tab is the key shown beside the menu item; changing it does not change the key itself.
  std::vector<platform::StringEntry> strings = {
      {IDR_HTMLTYPE, "\nWeb", "\n網頁", "\n网页"},
      {kTextFavorite, "My F&avorite", "我的最愛(&A)", "我的收藏(&A)"},
      {kTextAddFavorite, "&Add to my favorite...", "加到我的最愛(&A)...", "添加到我的收藏(&A)..."},
      {kTextGo, "&Go", "移至(&G)", "转到(&G)"},
      {kTextForward, "&Forward\tAlt+RightArrow", "下一頁(&F)\tAlt+RightArrow", "前进(&F)\tAlt+RightArrow"},
      {kTextBackward, "&Backward\tAlt+LeftArrow", "上一頁(&B)\tAlt+LeftArrow", "后退(&B)\tAlt+LeftArrow"},
      {kTextStop, "Sto&p\tEsc", "停止(&P)\tEsc", "停止(&P)\tEsc"},
      {kTextRefresh, "&Refresh\tF5", "重新整理(&R)\tF5", "刷新(&R)\tF5"},
      {kTextHome, "&Home", "首頁(&H)", "首页(&H)"},
      {kTextPrint, "&Print\tCtrl+P", "列印(&P)\tCtrl+P", "打印(&P)\tCtrl+P"},
      {kTextExchanges, "Listing of &Stock Exchanges", "證券交易所一覽(&S)", "证券交易所一览(&S)"},
  };
  // Each exchange's prompt names it with its address; the address alone follows the newline.
  static std::vector<std::string> texts;
  // The string entries point into these texts, so the vector is static and outlives the call.
  // Growth would move the strings, so room is reserved first: ten exchanges in three languages
  // need 30 places.
  texts.reserve(60);
  for (UINT i = 0; i < 10; ++i) {
    const Exchange& exchange = kExchanges[i];
    const std::string address = exchange.address;
    texts.push_back(std::string(exchange.english) + " (" + address + ")\n" + address);
    texts.push_back(std::string(exchange.traditional) + " (" + address + ")\n" + address);
    texts.push_back(std::string(exchange.simplified) + " (" + address + ")\n" + address);
  }
  // The pointers are taken in a second loop, after the last push_back. Exchange i has its texts at
  // i * 3 and the two places after it, so entry 2 uses 6, 7 and 8.
  for (UINT i = 0; i < 10; ++i) {
    strings.push_back({ID_WEB_EXCHANGE_FIRST + i, texts[i * 3].c_str(), texts[i * 3 + 1].c_str(),
                       texts[i * 3 + 2].c_str()});
    strings.push_back({kTextExchangeFirst + i, kExchanges[i].english, kExchanges[i].traditional,
                       kExchanges[i].simplified});
  }
  platform::ProgramModule().AddStrings(strings);
}

}  // namespace

void RegisterWebResources(UINT frameMenu) {
  // The static makes the body run once per program. A later call with another frameMenu changes
  // nothing.
  static const bool done = [frameMenu] {
    RegisterStrings();
    std::vector<MenuItem> exchanges;
    for (UINT i = 0; i < 10; ++i)
      exchanges.push_back(MenuItem::Command(ID_WEB_EXCHANGE_FIRST + i, kExchanges[i].english, kTextExchangeFirst + i));
    // The popup ends in a separator because the view adds the user's favourites below it.
    const MenuItem favorite = MenuItem::Popup(
        "My F&avorite", {MenuItem::Command(ID_WEB_ADD_FAVORITE, "&Add to my favorite...", kTextAddFavorite),
                         MenuItem::Separator()},
        kTextFavorite);
    const MenuItem go = MenuItem::Popup(
        "&Go",
        {MenuItem::Command(ID_WEB_FORWARD, "&Forward\tAlt+RightArrow", kTextForward),
         MenuItem::Command(ID_WEB_BACKWARD, "&Backward\tAlt+LeftArrow", kTextBackward),
         MenuItem::Command(ID_WEB_STOP, "Sto&p\tEsc", kTextStop),
         MenuItem::Command(ID_WEB_REFRESH, "&Refresh\tF5", kTextRefresh),
         MenuItem::Command(ID_WEB_HOME, "&Home", kTextHome), MenuItem::Separator(),
         MenuItem::Popup("Listing of &Stock Exchanges", exchanges, kTextExchanges), MenuItem::Separator(),
         MenuItem::Command(ID_WEB_PRINT, "&Print\tCtrl+P", kTextPrint)},
        kTextGo);
    platform::MenuResource menu = platform::LoadMenu(frameMenu).value_or(platform::MenuResource{});
    // A frame menu shorter than kFavoriteMenuIndex gets the new popups at its end; without the
    // limit the iterator would point past it. A frame menu that was not found counts as empty.
    const auto at = menu.begin() + std::min<std::ptrdiff_t>(kFavoriteMenuIndex, static_cast<std::ptrdiff_t>(menu.size()));
    // The first insert makes the old iterator invalid, so the second goes by the one it returns.
    // Adding 1 puts Go directly after My Favorite.
    menu.insert(menu.insert(at, favorite) + 1, go);
    platform::RegisterMenu(nullptr, IDR_HTMLTYPE, menu);
    std::vector<platform::Accelerator> keys = platform::LoadAccelerators(frameMenu).value_or(std::vector<platform::Accelerator>{});
    // These are added after the frame's own keys, which go on working in this mode. They must
    // agree with the key names written in the menu texts above.
    keys.insert(keys.end(), {{"Alt+Right", ID_WEB_FORWARD},
                             {"Alt+Left", ID_WEB_BACKWARD},
                             {"Esc", ID_WEB_STOP},
                             {"F5", ID_WEB_REFRESH},
                             {"Ctrl+P", ID_WEB_PRINT}});
    platform::RegisterAccelerators(nullptr, IDR_HTMLTYPE, keys);
    return true;
  }();
  (void)done;
}

// Returns a new object that the caller has to take over. Its id is the one the menu and keys were
// registered under, so all of them must change together.
platform::CDocTemplate* NewWebTemplate(const platform::CRuntimeClass* frameClass) {
  return new platform::CMultiDocTemplate(IDR_HTMLTYPE, &CHtmlDoc::kRuntimeClass, frameClass, &CHtmlView::kRuntimeClass);
}

}  // namespace qelweb
