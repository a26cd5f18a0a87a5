#pragma once

// The error library: per-thread error codes whose numbers are also the ids of
// their message texts, and the message boxes that show them.

#include <cstdint>
#include <exception>

#include "platform/export.h"
#include "platform/string_table.h"

using Da32Module = platform::ModuleHandle;  // null = the program

struct Da32ErrInfo {
  std::uint32_t code;      // last code recorded by the owning thread; 0 = none
  std::uint32_t threadId;  // owner's system thread id; 0 = free
  Da32Module module;       // table holding the code's message; null = not given
};

enum Da32ErrCode : std::uint32_t {
  DA32_ERR_SYSTEM = 10501,
  DA32_ERR_NOT_IMPLEMENTED = 10502,
  DA32_ERR_NO_MEMORY = 10503,
  DA32_ERR_INTERNAL = 10504,
  DA32_ERR_LOAD_STRING = 10505,
  DA32_ERR_UNKNOWN_EXCEPTION = 10506,
  DA32_ERR_FILE_BASE = 10511,  // + the file exception's cause 0..14
  DA32_ERR_FILE_UNKNOWN = 10530,
  DA32_MSG_INVALID_NUMBER = 11001,
  DA32_MSG_NUMBER_RANGE = 11002,
  DA32_MSG_INVALID_DATE = 11003,
  DA32_MSG_INVALID_DATETIME = 11004,
  DA32_ERR_OLE_INIT = 12001,
  DA32_ERR_AUTHORITY = 13001,
  DA32_ERR_SET_TIME_PRIVILEGE = 13101,
};

inline constexpr int kDa32ThreadRecords = 64;
inline constexpr int kDa32MessageBytes = 256;

extern "C" {

// Recording sets the thread's last-error value to code | 0x20000000 and stores
// the code in the thread's record and in the process-wide record. The file
// name and line are accepted and ignored.
QZ_EXPORT void _da32SetErrCode(std::uint32_t code, const char* sourceFile, int sourceLine);
QZ_EXPORT void _da32SetDllErrCode(Da32Module module, std::uint32_t code, const char* sourceFile, int sourceLine);
// Memory exhaustion 10503, a file exception 10511 + cause (10530 when the
// cause is outside 0..14), anything else 10506. The exception stays the caller's.
QZ_EXPORT void _da32SetErrException(const std::exception* exception, const char* sourceFile, int sourceLine);

// 0, or -1 when the thread could get no record.
QZ_EXPORT int da32ResetErrCode();
QZ_EXPORT std::uint32_t da32GetErrCode();
QZ_EXPORT Da32ErrInfo* da32GetErrInfo(std::uint32_t* code);
// `buffer` holds at least 256 bytes; TRUE when a text of the id was found.
QZ_EXPORT int da32GetString(std::uint32_t id, char* buffer);

QZ_EXPORT int da32ShowErrMessage();
QZ_EXPORT int da32ShowMessage(std::uint32_t messageId, unsigned style, ...);
QZ_EXPORT int da32ShowDllMessage(Da32Module module, std::uint32_t messageId, unsigned style, ...);
QZ_EXPORT int da32ShowMessageStr(const char* text, unsigned style);

// Bytes free to an ordinary user on the volume that holds `path`, saturated
// at 0xFFFFFFFE; 0xFFFFFFFF when the path cannot be resolved.
QZ_EXPORT std::uint32_t da32GetDiskFreeSpace(const char* path);

}  // extern "C"

namespace cormist {

// The error library's own string table.
QZ_EXPORT Da32Module Module();

// The text of `id` by the lookup order: the given module (null = the
// program), the error library, the current resource module, else 10505.
// `found` tells whether one of the first three had it.
QZ_EXPORT std::string LookUpText(Da32Module module, std::uint32_t id, bool* found = nullptr);

// Records the exception being handled (inside a catch block).
QZ_EXPORT void RecordCurrentException();

// The 64 thread records followed by the process-wide one, for callers that walk them.
QZ_EXPORT const Da32ErrInfo* ErrInfoTable();

}  // namespace cormist
