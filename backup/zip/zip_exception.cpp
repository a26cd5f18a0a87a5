/*
 * Turns zlib and archive result codes into one exception type that carries a cause, the archive's
 * path and whether the writer or the reader failed. Codes go through CauseFromCode, and the
 * constructor then builds the message from the cause.
 */
#include "savrelzip/zip_exception.h"

#include <zlib.h>

namespace savrelzip {
namespace {

const char* CauseText(int cause) {
  switch (cause) {
    case CZipException::streamEnd: return "unexpected end of stream";
    case CZipException::needDict: return "dictionary needed";
    case CZipException::errNo: return "file system error";
    case CZipException::streamError: return "stream error";
    case CZipException::dataError: return "damaged compressed data";
    case CZipException::memError: return "out of memory";
    case CZipException::bufError: return "buffer error";
    case CZipException::versionError: return "zlib version mismatch";
    case CZipException::badFuncParam: return "bad parameter";
    case CZipException::badZipFile: return "not a valid archive";
    case CZipException::badCrc: return "CRC mismatch";
    default: return "archive error";
  }
}

}  // namespace

CZipException::CZipException(int cause, std::string fileName, bool writer)
    : m_cause(cause), m_strFileName(std::move(fileName)), m_writer(writer) {
  // Reads the member, as the parameter has been moved from. Cause badCrc with file a.bkf gives
  // "CRC mismatch: a.bkf"; without a name the text stands alone.
  m_what = CauseText(m_cause);
  if (!m_strFileName.empty()) m_what += ": " + m_strFileName;
}

CZipException::Cause CZipException::CauseFromCode(int code) {
  switch (code) {
    case Z_STREAM_END: return streamEnd;
    case Z_NEED_DICT: return needDict;
    case Z_ERRNO: return errNo;
    case Z_STREAM_ERROR: return streamError;
    case Z_DATA_ERROR: return dataError;
    case Z_MEM_ERROR: return memError;
    case Z_BUF_ERROR: return bufError;
    case Z_VERSION_ERROR: return versionError;
    case kZipBadParameter: return badFuncParam;
    case kZipBadArchive: return badZipFile;
    case kZipBadCrc: return badCrc;
    default: return generic;
  }
}

// Z_NEED_DICT passes like Z_OK, but Z_STREAM_END throws although zlib does not count it as an
// error.
void CheckZipResult(int code, const std::string& fileName, bool writer) {
  if (code != Z_OK && code != Z_NEED_DICT) ThrowZipError(code, fileName, writer);
}

// Does not return, whatever the code; even Z_OK would throw, with the generic cause. The Raise
// helpers of reader and writer rely on this to stop at a failed check.
void ThrowZipError(int code, const std::string& fileName, bool writer) {
  throw CZipException(CZipException::CauseFromCode(code), fileName, writer);
}

}  // namespace savrelzip
