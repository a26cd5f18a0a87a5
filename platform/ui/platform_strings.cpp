/*
 * Holds the platform's own prompts and print texts in English, Traditional Chinese and Simplified
 * Chinese, and serves them as one resource module. FormatPrompt loads a pattern from that module
 * by id and fills in up to two values. The print job and its status dialog take their texts from
 * here.
 */
#include "platform/platform_strings.h"

namespace platform {
namespace {

// Each row is an id, then the English, Traditional and Simplified text; translations must keep the
// same %1 and %2 markers. The status texts stand as labels before the document and printer names,
// so the Chinese for "on the" reads "printer".
constexpr StringEntry kPrompts[] = {
    {AFX_IDP_PARSE_INT, "Please enter an integer.", "請輸入一整數.", "请输入一整数."},
    {AFX_IDP_PARSE_REAL, "Please enter a number.", "請輸入一數值.", "请输入一数值."},
    {AFX_IDP_PARSE_INT_RANGE, "Please enter an integer between %1 and %2.", "請輸入一介於 %1 與 %2 之間的整數.",
     "请输入一介于 %1 与 %2 之间的整数."},
    {AFX_IDP_PARSE_REAL_RANGE, "Please enter a number between %1 and %2.", "請輸入一介於 %1 與 %2 之間的數值.",
     "请输入一介于 %1 与 %2 之间的数值."},
    {AFX_IDP_PARSE_STRING_SIZE, "Please enter no more than %1 characters.", "請輸入不超過 %1 個字元.",
     "请输入不超过 %1 个字符."},
    {AFX_IDP_PARSE_RADIO_BUTTON, "Please select a button.", "請選擇一個按鈕.", "请选择一个按钮."},
    {AFX_IDP_PARSE_BYTE, "Please enter an integer between 0 and 255.", "請輸入一介於 0 與 255 之間的整數.",
     "请输入一介于 0 与 255 之间的整数."},
    {AFX_IDP_PARSE_UINT, "Please enter a positive integer.", "請輸入一正整數.", "请输入一正整数."},
    {AFX_IDP_PARSE_DATETIME, "Please enter a date and/or time.", "請輸入一日期 和/或 時間.",
     "请输入一日期 和/或 时间."},
    {AFX_IDS_PRINTONPORT, "on %1", "於 %1", "于 %1"},
    {AFX_IDS_ONEPAGE, "One Page", "單頁", "单页"},
    {AFX_IDS_TWOPAGE, "Two Pages", "雙頁", "双页"},
    {AFX_IDS_PRINTPAGENUM, "Page %1", "第 %1 頁", "第 %1 页"},
    {AFX_IDS_PREVIEWPAGEDESC, "Page %1\nPages %1-%2\n", "第 %1 頁\n第 %1-%2 頁\n", "第 %1 页\n第 %1-%2 页\n"},
    {AFX_IDS_PRINTDEFAULTEXT, "pdf", "pdf", "pdf"},
    {AFX_IDS_PRINTDEFAULT, "Output.pdf", "Output.pdf", "Output.pdf"},
    {AFX_IDS_PRINTFILTER, "PDF Files (*.pdf);;All Files (*)", "PDF 檔案 (*.pdf);;所有檔案 (*)",
     "PDF 文件 (*.pdf);;所有文件 (*)"},
    {AFX_IDS_PRINTCAPTION, "Print to File", "列印至檔案", "打印到文件"},
    {AFX_IDS_PRINTTOFILE, "to %1", "至 %1", "到 %1"},
    {AFX_IDP_FAILED_TO_START_PRINT, "The print job could not be started.", "無法開始列印工作.", "无法开始打印作业."},
    {IDS_PRINT_STATUS_PRINTING, "Printing", "列印中", "打印中"},
    {IDS_PRINT_STATUS_ONTHE, "on the", "印表機", "打印机"},
    {IDS_PRINT_STATUS_CANCEL, "Cancel", "取消", "取消"},
};

}  // namespace

const ResourceModule& PlatformModule() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const ResourceModule module("platform", kPrompts);
  return module;
}

std::string FormatPrompt(unsigned id, const std::string& first, const std::string& second) {
  const std::string pattern = PlatformModule().LoadString(id);
  std::string text;
  // A single pass over the pattern, so a %2 inside an inserted value is left alone. With "1" and
  // "10", "between %1 and %2" becomes "between 1 and 10"; any other % is copied as it stands.
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == '1' || pattern[i + 1] == '2')) {
      text += pattern[++i] == '1' ? first : second;
    } else {
      text += pattern[i];
    }
  }
  return text;
}

}  // namespace platform
