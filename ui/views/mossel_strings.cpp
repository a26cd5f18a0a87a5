/*
 * Keeps the library's texts in English, Traditional Chinese and Simplified Chinese in one table,
 * and fills numbers into them. FormatNumbers loads its pattern through MosselModule.
 */
#include "mossel_strings.h"

namespace mossel {
namespace {

constexpr platform::StringEntry kStrings[] = {
    {IDS_LIST_PRINT_ALL, "Total %d Records", "全部 %d 筆記錄", "全部 %d 条记录"},
    {IDS_LIST_PRINT_RANGE, "Range", "範圍", "范围"},
    {IDS_LIST_PRINT_SELECTION, "Current record", "目前記錄", "当前记录"},
    {IDS_LIST_PRINT_RECORDS, "Record: %d to %d", "記錄: %d 至 %d", "记录: %d 至 %d"},
    {IDS_LIST_PRINT_DATE, "Date: %d/%d/%d", "日期: %d/%d/%d", "日期: %d/%d/%d"},
    {IDS_LIST_PRINT_PAGE, "Page %d", "第 %d 頁", "第 %d 页"},
    {IDS_LIST_PRINT_CAPTION, "Print", "列印", "打印"},
    {IDS_LIST_PRINT_PRINTER, "Printer:", "印表機:", "打印机:"},
    {IDS_LIST_PRINT_PDF, "PDF file", "PDF 檔案", "PDF 文件"},
    {IDS_LIST_PRINT_FILE, "File:", "檔案:", "文件:"},
    {IDS_LIST_PRINT_COPIES, "Copies:", "份數:", "份数:"},
    {IDS_LIST_PRINT_RANGE_GROUP, "Print range", "列印範圍", "打印范围"},
    {IDS_LIST_PRINT_FROM, "From:", "從:", "从:"},
    {IDS_LIST_PRINT_TO, "To:", "至:", "至:"},
    {IDS_LIST_PRINT_OK, "OK", "確定", "确定"},
    {IDS_LIST_PRINT_CANCEL, "Cancel", "取消", "取消"},
};

}  // namespace

const platform::ResourceModule& MosselModule() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid.
  static const platform::ResourceModule module("Mossel", kStrings);
  return module;
}

std::string FormatNumbers(unsigned id, std::initializer_list<long long> numbers) {
  const std::string pattern = MosselModule().LoadString(id);
  std::string text;
  auto next = numbers.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // "Page %d" with {3} gives "Page 3". A "%d" with no number left is copied as it stands, and
    // numbers left over are ignored. Numbers are taken in order, so a translation must keep that
    // order.
    if (pattern.compare(i, 2, "%d") == 0 && next != numbers.end()) {
      text += std::to_string(*next++);
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return text;
}

}  // namespace mossel
