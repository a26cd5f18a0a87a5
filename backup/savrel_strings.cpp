/*
 * Supplies the texts the tool shows, from two sources. Translated strings are registered with the
 * program module and fetched by LoadText, and FormatText then fills in their placeholders. System
 * errors take another path: SystemErrorFromErrno turns an errno value into a system error number
 * and looks that up in a table of fixed English texts.
 */
#include "savrelcore/savrel_strings.h"

#include <cerrno>
#include <mutex>

#include "platform/string_table.h"

namespace savrel {
namespace {

// English, Traditional Chinese, Simplified Chinese.
constexpr platform::StringEntry kStrings[] = {
    {IDS_ABOUTBOX, "&About...", "關於(&A)...", "关于(&A)..."},
    {IDS_INVALID_PATH, "Invalid path !", "路徑無效！", "路径无效！"},
    {IDS_RESTORE_SUCCESS, "Restore Success", "還原成功", "还原成功"},
    {IDS_BACKUP_SUCCESS, "Backup Success", "備份成功", "备份成功"},
    {IDS_BACKUP_FAIL, "Backup Fail", "備份失敗", "备份失败"},
    {IDS_RESTORE_FAIL, "Restore Fail", "還原失敗", "还原失败"},
    {IDS_TITLE, "Personal Setting Maintance ", "個人設定維護 ", "个人设置维护 "},
    {IDS_NO_MAIN_PROGRAM, "The main program file doesn't be found!", "找不到主程式檔案！", "找不到主程序文件！"},
    {IDS_FILE_MISSING, "%s doesn't exist,backup failure!", "%s 不存在，備份失敗！", "%s 不存在，备份失败！"},
    {IDS_ARCHIVE_MISSING, "%s doesn't exist,Restore failure!", "%s 不存在，還原失敗！", "%s 不存在，还原失败！"},
    {IDS_NO_FILE_NAME, "Please input the backuped file name!", "請輸入備份檔案名稱！", "请输入备份文件名！"},
    {IDS_BAD_FILE_NAME, "%s is a invalid  backuped file name,please reinput the file name!",
     "%s 不是有效的備份檔案名稱，請重新輸入檔案名稱！", "%s 不是有效的备份文件名，请重新输入文件名！"},
    {IDS_DRIVE_NOT_READY, "Drive %s is not ready.", "磁碟機 %s 尚未就緒。", "驱动器 %s 未就绪。"},
    {IDS_CREATE_FOLDER, "The directory isn't exist ,create it?", "目錄不存在，要建立嗎？", "目录不存在，要创建吗？"},
    {IDS_CAPTION_BACKUP, "Backup", "備份", "备份"},
    {IDS_CAPTION_RESTORE, "Restore", "還原", "还原"},
    {IDS_RUNNING, "%s  is running,please exit %s ", "%s 正在執行，請先結束 %s ", "%s 正在运行，请先退出 %s "},
    {IDS_CAPTION_ERROR, "Error", "錯誤", "错误"},
    {IDS_UNSAFE_NAME, "The configured file name \"%s\" is not a file inside the main folder!",
     "設定的檔案名稱「%s」不在主程式資料夾內！", "配置的文件名“%s”不在主程序文件夹内！"},
    {IDS_NAME_MISMATCH,
     "Entry %d of the backup file is %s, but the configured file is %s. Nothing was restored.",
     "備份檔案的第 %d 個項目是 %s，但設定的檔案是 %s。沒有還原任何檔案。",
     "备份文件的第 %d 个项目是 %s，但配置的文件是 %s。没有还原任何文件。"},
    {IDS_TOO_MANY_ENTRIES,
     "The backup file holds %d files, but only %d are configured. Nothing was restored.",
     "備份檔案含有 %d 個檔案，但只設定了 %d 個。沒有還原任何檔案。",
     "备份文件含有 %d 个文件，但只配置了 %d 个。没有还原任何文件。"},
    {IDS_ARCHIVE_DAMAGED, "The backup file %s is damaged (%s). Nothing was restored.",
     "備份檔案 %s 已損壞（%s）。沒有還原任何檔案。", "备份文件 %s 已损坏（%s）。没有还原任何文件。"},
    {IDS_BACKUP_NOT_WRITTEN, "The backup file %s could not be written (%s).", "無法寫入備份檔案 %s（%s）。",
     "无法写入备份文件 %s（%s）。"},
    {IDS_FILE_NOT_RESTORED, "%s could not be restored (%s). Nothing was restored.",
     "無法還原 %s（%s）。沒有還原任何檔案。", "无法还原 %s（%s）。没有还原任何文件。"},
    {IDS_ARCHIVE_TOO_LARGE, "The backup file %s is too large for a settings backup. Nothing was restored.",
     "備份檔案 %s 過大，不是設定檔的備份。沒有還原任何檔案。", "备份文件 %s 过大，不是设置文件的备份。没有还原任何文件。"},
    {IDS_MAIN_PROGRAM_LOOKED_FOR, "It was looked for as %s in %s.", "尋找的檔案是 %s，位於 %s。", "查找的文件是 %s，位于 %s。"},
    {IDS_NO_CONFIG_FILE, "%s was not found, so no main program is named.", "找不到 %s，因此沒有指定主程式。",
     "找不到 %s，因此没有指定主程序。"},
    {IDS_NO_MAIN_PROGRAM_NAMED, "%s names no main program (\"Main Exe file\" in [Main Program File]).",
     "%s 沒有指定主程式（[Main Program File] 中的 \"Main Exe file\"）。",
     "%s 没有指定主程序（[Main Program File] 中的 \"Main Exe file\"）。"},
    {IDS_PREVIOUS_KEPT, "The previous backup file is kept.", "原有的備份檔案保持不變。", "原有的备份文件保持不变。"},
    {IDS_CANCEL, "Cancel", "取消", "取消"},
    {IDS_BROWSE_FILTER, "Quillon Backup Files(*.bkf)|*.bkf|All Files(*.*)|*.*||",
     "Quillon 備份檔案(*.bkf)|*.bkf|所有檔案(*.*)|*.*||", "Quillon 备份文件(*.bkf)|*.bkf|所有文件(*.*)|*.*||"},
    {IDS_VERSION, "Savrel Version 1.05", "Savrel 版本 1.05", "Savrel 版本 1.05"},
    {IDS_OK, "OK", "確定", "确定"},
};

// A row of the error table; its text does not go through the string table, so it is the same in
// every language.
struct SystemError {
  std::uint32_t code;
  const char* text;
};

// The first six are shown with the caption "Error" and an error icon.
constexpr std::size_t kErrorCaptionCount = 6;
// The rows are not sorted by number, because position carries meaning: SystemErrorFromErrno
// compares a row's index with kErrorCaptionCount. A row added among the first six pushes 192 out
// of that group unless the count grows too.
constexpr SystemError kSystemErrors[] = {
    {1, "Incorrect function."},
    {19, "The media is write protected."},
    {32, "The file is being used by another process."},
    {50, "The network request is not supported."},
    {183, "The file name or directory name you specified has existed!"},
    {192, "The operating system cannot run."},
    {51, "The remote computer is not available!"},
    {53, "The network path was not found!"},
    {64, "The specified network name is no longer available!"},
    {65, "The network access denied!"},
    {82, "The directory or file cannot be created!"},
    {106, "Insert the diskette for drive %l!"},
    {107, "The program stopped because an alternate diskette wan not inserter!"},
    {110, "The system cannot open the device or file specified!"},
    {111, "The filename is too long!"},
    {112, "There is not enough space on the disk!"},
    {123, "The filename,directory name or volume label syntax is incorrect!"},
    {148, "The path specified cannot be used at this time!"},
    {161, "The specified path is invalid."},
    {206, "The filename or extentsion is too long."},
    {267, "The directory name is invalid."},
};

// errno values as the system's error numbers; 0 for those with no counterpart.
std::uint32_t SystemCodeFromErrno(int error) {
  // Several errno values may share one number, as EACCES and EPERM both give 82. On Linux ENOTSUP
  // has the same value as EOPNOTSUPP, so a case of its own would not compile.
  switch (error) {
    case 0: return 0;
    case ENOSYS: return 1;
    case EROFS: return 19;
    case EBUSY:
    case ETXTBSY: return 32;
    case EOPNOTSUPP: return 50;
    case EHOSTDOWN:
    case EHOSTUNREACH: return 51;
    case ENETUNREACH: return 53;
    case ESTALE:
    case ENOLINK: return 64;
    case EEXIST: return 183;
    case EACCES:
    case EPERM: return 82;
    case EIO:
    case ENXIO:
    case ENODEV: return 110;
    case ENOSPC:
    case EDQUOT: return 112;
    case EINVAL:
    case EILSEQ: return 123;
    case ENOENT:
    case ELOOP: return 161;
    case ENAMETOOLONG: return 206;
    case ENOTDIR: return 267;
    // Zero is taken by "no error", so an errno value without a case gets a number that no table
    // row has. That leads SystemErrorFromErrno to its "Unknown Error!" text.
    default: return 0xFFFFFFFF;
  }
}

}  // namespace

void AddSavrelStrings() {
  static std::once_flag once;
  // Concurrent callers wait here until the first has finished adding the strings. Should that call
  // throw, the flag stays unset and the next caller tries again.
  std::call_once(once, [] { platform::ProgramModule().AddStrings(kStrings); });
}

std::string LoadText(std::uint32_t id) {
  // Registering here as well lets texts be loaded before any CSavrelApp exists.
  AddSavrelStrings();
  return platform::ProgramModule().LoadString(id);
}

// Works in a single pass, so a "%s" inside an inserted argument, such as a file name, is not
// expanded. Both placeholders take the next string alike, and numbers must already be text: "Entry
// %d of the backup file is %s" with "2" and "a.ini" gives "Entry 2 of the backup file is a.ini".
// Translations must therefore keep the English order of the placeholders, and a text that names
// the same thing twice, such as IDS_RUNNING, needs the argument twice.
std::string FormatText(const std::string& text, const std::vector<std::string>& args) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 's' || text[i + 1] == 'd')) {
      // When the arguments run out the placeholder disappears; arguments left over are ignored.
      if (next < args.size()) out += args[next++];
      // Steps over the letter after the "%".
      ++i;
    } else {
      // Any other "%" is copied as it stands, and "%%" is no escape: in "%%s" the first "%" is
      // kept and the "%s" after it is replaced.
      out += text[i];
    }
  }
  return out;
}

SystemErrorMessage SystemErrorFromErrno(int error) {
  const std::uint32_t code = SystemCodeFromErrno(error);
  if (code == 0) return {0, {}, false};
  // The index decides the caption flag: EEXIST becomes 183 at index 4, which is below 6 and sets
  // it, while ENOSPC becomes 112 at index 15 and does not.
  for (std::size_t i = 0; i < std::size(kSystemErrors); ++i)
    if (kSystemErrors[i].code == code) return {code, kSystemErrors[i].text, i < kErrorCaptionCount};
  return {code, "Unknown Error!", false};
}

}  // namespace savrel
