// Hotvane's strings in the three languages.

#include "hotvane/resource.h"
#include "hotvane/shortcut_menu.h"

namespace hotvane {
namespace {

// Each row holds an id, then the text in English, Traditional Chinese and Simplified Chinese, in
// that order. The dialogs look texts up by id through HotvaneResources(), so the order of the rows
// follows no number.
constexpr platform::StringEntry kStrings[] = {
    {IDS_ENTER_FOLDER_NAME, "Please enter a folder name.", "請輸入資料夾名稱.", "请输入文件夹名称."},
    {IDS_ENTER_PAGE_NAME, "Please enter a page name.", "請輸入畫面名稱.", "请输入画面名称."},
    {IDS_CANNOT_ADD, "Cannot add the page to Favorites.", "無法將畫面加到我的最愛.", "无法将画面加到我的最爱."},
    {IDS_CANNOT_CREATE_FOLDER, "Cannot create the folder.", "無法建立資料夾.", "无法创建文件夹."},
    {IDS_ADD_SHORTCUT_TITLE, "Add to Favorites", "加到我的最愛", "加到我的最爱"},
    {IDS_NEW_FOLDER_TITLE, "Create Folder", "建立資料夾", "创建文件夹"},
    {IDS_NAME_LABEL, "Name:", "名稱:", "名称:"},
    {IDS_FOLDER_LABEL, "Folder:", "目錄:", "目录:"},
    {IDS_OK, "OK", "確定", "确定"},
    {IDS_CANCEL, "Cancel", "取消", "取消"},
    {IDS_NEW_FOLDER_BUTTON, "New Folder", "新資料夾", "新文件夹"},
    {IDS_FOLDER_NAME_LABEL, "Folder name:", "資料夾名稱:", "文件夹名称:"},
};

}  // namespace

platform::ModuleHandle HotvaneResources() {
  // Built on the first call and kept until the program exits, so each caller gets the same pointer
  // and must not delete it.
  static platform::ResourceModule module("Hotvane", kStrings);
  return &module;
}

}  // namespace hotvane
