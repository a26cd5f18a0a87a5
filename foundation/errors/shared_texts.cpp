// The messages of the shared codes, in English, Traditional and Simplified Chinese.
#include "cormist/da32.h"

namespace {

// Each row is an id followed by its English, Traditional and Simplified Chinese text. Placeholders
// must agree in number, order and type across a row, because the caller passes the same arguments
// whatever the language. File errors lie at 10511 plus the cause, so cause 3 is 10514 and cause 14
// is 10525, with 10530 for causes outside that range; the rows must keep that order. Text 11002
// needs da32ShowMessage with two strings, since da32ShowErrMessage does not format and would show
// its %s literally. No text may be empty, as LookUpText would take it for a missing one.
const platform::StringEntry kSharedTexts[] = {
    {10501, "System internal error.", "系統內部錯誤。", "系统内部错误。"},
    {10502, "This function is not implemented.", "此功能尚未實作。", "此功能尚未实现。"},
    {10503, "Memory is not enough.", "記憶體不足。", "内存不足。"},
    {10504, "System internal error.", "系統內部錯誤。", "系统内部错误。"},
    {10505, "Unable to load string.", "無法載入字串。", "无法加载字符串。"},
    {10506, "Unknown exception", "未知的例外", "未知的异常"},
    {10511, "File err: none", "檔案錯誤: 無", "文件错误: 无"},
    {10512, "File err: generic", "檔案錯誤: 一般錯誤", "文件错误: 一般错误"},
    {10513, "File err: fileNotFound", "檔案錯誤: 找不到檔案", "文件错误: 找不到文件"},
    {10514, "File err: badPath", "檔案錯誤: 路徑錯誤", "文件错误: 路径错误"},
    {10515, "File err: tooManyOpenFiles", "檔案錯誤: 開啟的檔案過多", "文件错误: 打开的文件过多"},
    {10516, "File err: accessDenied", "檔案錯誤: 拒絕存取", "文件错误: 拒绝访问"},
    {10517, "File err: invalidFile", "檔案錯誤: 無效的檔案", "文件错误: 无效的文件"},
    {10518, "File err: removeCurrentDir", "檔案錯誤: 無法移除目前的目錄", "文件错误: 无法删除当前目录"},
    {10519, "File err: directoryFull", "檔案錯誤: 目錄已滿", "文件错误: 目录已满"},
    {10520, "File err: badSeek", "檔案錯誤: 搜尋位置錯誤", "文件错误: 定位错误"},
    {10521, "File err: hardIO", "檔案錯誤: 硬體輸出入錯誤", "文件错误: 硬件输入输出错误"},
    {10522, "File err: sharingViolation", "檔案錯誤: 共用違規", "文件错误: 共享冲突"},
    {10523, "File err: lockViolation", "檔案錯誤: 鎖定違規", "文件错误: 锁定冲突"},
    {10524, "File err: diskFull", "檔案錯誤: 磁碟已滿", "文件错误: 磁盘已满"},
    {10525, "File err: endOfFile", "檔案錯誤: 已到檔案結尾", "文件错误: 已到文件结尾"},
    {10530, "File err: unknown", "檔案錯誤: 未知", "文件错误: 未知"},
    {11001, "Invalid number", "無效的數字", "无效的数字"},
    {11002, "Enter value in range [%s - %s]", "請輸入範圍內的數值 [%s - %s]", "请输入范围内的数值 [%s - %s]"},
    {11003, "Invalid date.\nPlease enter MM/DD/YY", "無效的日期。\n請輸入 MM/DD/YY", "无效的日期。\n请输入 MM/DD/YY"},
    {11004, "Invalid date.\nPlease enter YYYY/MM/DD/HH/mm", "無效的日期。\n請輸入 YYYY/MM/DD/HH/mm",
     "无效的日期。\n请输入 YYYY/MM/DD/HH/mm"},
    {12001, "Ole Initialzation Fail.", "OLE 初始化失敗。", "OLE 初始化失败。"},
    {13001, "Authority fail.", "權限驗證失敗。", "权限验证失败。"},
    {13101,
     "Your user rights do not allow setting the system time,\nplease ask the system administrator to change your "
     "rights.",
     "你的使用者權限不足以設定系統時間,\n請要求系統管理員修改你的權限.",
     "你的用户权限不足以设置系统时间,\n请要求系统管理员修改你的权限."},
};

}  // namespace

namespace cormist {

// The module is built on the first call, so it is ready even for code that runs during static
// initialization. Each call returns the same pointer, which the caller must not delete.
Da32Module Module() {
  static const platform::ResourceModule module("Cormist", kSharedTexts);
  return &module;
}

}  // namespace cormist
