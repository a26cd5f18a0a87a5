/*
 * Holds the Options sheet's and symbol pickers' texts, one row per id with English, Traditional
 * and Simplified Chinese in that order. OptionStrings hands out a view of the table, which
 * RegisterProgramStrings adds to the program's.
 */
#include "option_strings.h"

namespace qelres {
namespace {

// Ids are plain numbers here and lie between those of other groups: 12500 to 12502 belong to the
// history chart, and 12503 starts here. A new row needs an id that is free in all groups, since a
// lookup takes just id and language. Rows 12420 to 12424 read the same in all three languages, and
// 12506 and 12901 differ only in English.
constexpr platform::StringEntry kOptionStrings[] = {
    {12004, "Option", "選項", "选项"},
    {12030, "Password and Confirmed password is not consistent, Please input again", "密碼與確認密碼不一致，請重新輸入",
     "密码与确认密码不一致，请重新输入"},
    {12031, "Font or Font size is invalid", "字型或字型大小無效", "字体或字体大小无效"},
    {12032, "ENGLISH AaBbCc", "中文AaBbCc", "中文AaBbCc"},
    {12037, "Field can not be blank.", "欄位不可空白。", "栏位不可空白。"},
    {12082, "Please select one field at least.", "請至少選擇一個欄位。", "请至少选择一个栏位。"},
    {12092, "Please input one alerting price at least.", "請至少輸入一個警示價格。", "请至少输入一个警示价格。"},
    {12093, "Warning: Lower bound price is greater than upper bound price.", "警告: 下限價格大於上限價格。",
     "警告: 下限价格大于上限价格。"},
    {12420, "(None)", "(None)", "(None)"},
    {12421, "Volume", "Volume", "Volume"},
    {12422, "RSI", "RSI", "RSI"},
    {12423, "KD (Slow)", "KD (Slow)", "KD (Slow)"},
    {12424, "MACD", "MACD", "MACD"},
    {12503, "ID", "代碼", "代码"},
    {12504, "Name", "名稱", "名称"},
    {12505, "Others", "其他", "其他"},
    {12506, "Default", "目前組態", "目前组态"},
    {12507, "Name can not be empty.", "名稱不可空白。", "名称不可空白。"},
    {12508, "Invalid Name.", "名稱無效。", "名称无效。"},
    {12509, "Duplicate Name.\nDo you want to override it?", "名稱重複。\n是否要覆蓋?", "名称重复。\n是否要覆盖?"},
    {12510, "Fails to save file.", "無法儲存檔案。", "无法保存文件。"},
    {12511, "Fails to delete file.", "無法刪除檔案。", "无法删除文件。"},
    {12590, "ID", "代碼", "代码"},
    {12591, "Name", "名稱", "名称"},
    {12592, "Upper bound price", "上限價格", "上限价格"},
    {12593, "Lower bound price", "下限價格", "下限价格"},
    {12901, "Current Configuration", "目前組態", "目前组态"},
};

}  // namespace

std::span<const platform::StringEntry> OptionStrings() { return kOptionStrings; }

}  // namespace qelres
