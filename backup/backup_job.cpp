#include "savrelcore/backup_job.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/disk_file.h"
#include "platform/file_exception.h"
#include "platform/file_stream.h"
#include "savrelcore/savrel_config.h"
#include "savrelzip/zip.h"

namespace savrel {
namespace {

using platform::File;
using platform::FileException;
using platform::FileStatus;
using savrelzip::CZipException;

// Files move through blocks of this size.
constexpr std::size_t kBlockSize = 64 * 1024;

// The mode a plain create gives a new file: the process's umask applied.
std::uint32_t DefaultFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void RemoveQuietly(const std::string& path) {
  try {
    platform::CurrentFileSystem().Remove(path);
  } catch (const FileException&) {
    // Left behind as a hidden file; the configured files are as they should be.
  }
}

// A temporary file beside `target`, removed unless it was committed. It goes
// through the file system in use, as every file of the tool does.
class TempFile {
 public:
  explicit TempFile(const std::string& target) : m_target(target) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
    platform::FileSystem& fileSystem = platform::CurrentFileSystem();
    m_path = fileSystem.CreateUniqueFile(folder, "." + BaseName(target) + ".");
    try {
      m_file = fileSystem.Open(m_path, File::modeWrite | File::shareExclusive);
    } catch (const FileException&) {
      RemoveQuietly(m_path);
      throw;
    }
  }
  ~TempFile() {
    m_file.reset();
    if (!m_committed) RemoveQuietly(m_path);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& Path() const { return m_path; }
  const std::string& Target() const { return m_target; }

  void Write(const std::uint8_t* data, std::size_t size) {
    m_file->WriteAt(m_written, data, size);
    m_written += size;
  }
  // Makes the bytes durable and closes the file; it is then changed by name.
  void Finish() {
    std::unique_ptr<File> file = std::move(m_file);
    if (file) file->Flush();
  }
  void CommitOver() {
    platform::CurrentFileSystem().Rename(m_path, m_target);
    m_committed = true;
  }

 private:
  std::string m_target;
  std::string m_path;
  std::unique_ptr<File> m_file;
  std::uint64_t m_written = 0;
  bool m_committed = false;
};

JobResult Failure(JobResult::Status status, std::string name = {}, std::string detail = {}) {
  JobResult result;
  result.status = status;
  result.name = std::move(name);
  result.detail = std::move(detail);
  return result;
}

std::string FileErrorText(const FileException& e) {
  return e.m_lOsError != 0 ? std::strerror(e.m_lOsError) : e.m_cause == FileException::endOfFile ? "unexpected end of file" : e.what();
}

// The mode of the file at `path`, or a new file's when there is none.
std::uint32_t ModeOrDefault(const std::string& path) {
  const std::optional<FileStatus> status = platform::CurrentFileSystem().Status(path);
  return status ? status->mode : DefaultFileMode();
}

// The mode a restored file gets: that of the file it replaces (or a new
// file's), with the write bits following the entry's read-only attribute.
std::uint32_t RestoredMode(const std::string& target, std::uint32_t attributes) {
  const std::uint32_t mode = ModeOrDefault(target);
  if (attributes & savrelzip::kDosReadOnly) return mode & ~std::uint32_t{0222};
  return mode | S_IWUSR;
}

// Puts the inflated files in place of the configured ones, all or none.
// Until the last one is in, each replaced file keeps a second, hidden name,
// so a failure can give every configured file back its previous contents
// (and remove those that did not exist before). `current` names the file a
// failure belongs to.
void ReplaceAll(std::vector<std::unique_ptr<TempFile>>& restored, std::string& current) {
  platform::FileSystem& fileSystem = platform::CurrentFileSystem();
  struct Replaced {
    std::string target;
    std::string previous;  // the hidden name of the replaced file; empty when there was none
  };
  std::vector<Replaced> replaced;
  try {
    for (const std::unique_ptr<TempFile>& temp : restored) {
      current = temp->Target();
      Replaced step{temp->Target(), {}};
      if (fileSystem.Status(step.target)) {
        // Beside the temporary file, whose name is unique in the folder.
        step.previous = temp->Path() + ".old";
        fileSystem.Link(step.target, step.previous);
      }
      try {
        temp->CommitOver();
      } catch (const FileException&) {
        if (!step.previous.empty()) RemoveQuietly(step.previous);
        throw;
      }
      replaced.push_back(std::move(step));
    }
  } catch (const FileException&) {
    for (auto step = replaced.rbegin(); step != replaced.rend(); ++step) {
      try {
        if (step->previous.empty())
          fileSystem.Remove(step->target);
        else
          fileSystem.Rename(step->previous, step->target);
      } catch (const FileException&) {
        // Nothing more can be done; the failure is reported all the same.
      }
    }
    throw;
  }
  for (const Replaced& step : replaced)
    if (!step.previous.empty()) RemoveQuietly(step.previous);
}

}  // namespace

bool PathIs(const std::string& path, FileStatus::Type type) {
  try {
    const std::optional<FileStatus> status = platform::CurrentFileSystem().Status(path);
    return status && status->type == type;
  } catch (const FileException&) {
    return false;
  }
}

JobResult BackupFiles(const std::string& mainFolder, const std::vector<std::string>& files,
                      const std::string& archivePath, const ProgressFn& progress) {
  if (files.empty()) return Failure(JobResult::noFiles);
  for (const std::string& name : files)
    if (!IsSafeRelativeName(name)) return Failure(JobResult::unsafeName, name);
  std::string current = archivePath;
  const bool hadPrevious = IsRegularFile(archivePath);
  try {
    if (progress) progress(0, static_cast<int>(files.size()));
    TempFile temp(archivePath);
    temp.Finish();  // the writer opens it by name
    {
      savrelzip::CZipWriter writer(temp.Path());
      std::vector<std::uint8_t> block(kBlockSize);
      for (std::size_t i = 0; i < files.size(); ++i) {
        // `current` names the file a failure belongs to: the source while it
        // is read, the archive while it is written.
        const std::string source = ConfiguredPath(mainFolder, files[i]);
        current = source;
        if (!IsRegularFile(source)) {
          JobResult result = Failure(JobResult::missingFile, files[i]);
          result.keptPrevious = hadPrevious;
          return result;
        }
        platform::FileStream in(source, File::modeRead | File::shareDenyWrite, File::hintSequential);
        const savrelzip::ZipFileInfo info = savrelzip::ZipFileInfo::FromFile(source);
        current = archivePath;
        writer.OpenNewFile(BaseName(files[i]), info, 9);
        for (;;) {
          current = source;
          const std::size_t n = in.Read(block.data(), block.size());
          current = archivePath;
          if (n == 0) break;
          writer.WriteInFile(block.data(), n);
        }
        writer.CloseFileInZip();
        if (progress) progress(static_cast<int>(i + 1), static_cast<int>(files.size()));
      }
      writer.Close();
    }
    // The new archive keeps the old one's mode.
    platform::CurrentFileSystem().SetMode(temp.Path(), ModeOrDefault(archivePath));
    temp.CommitOver();
  } catch (const CZipException& e) {
    JobResult result = Failure(JobResult::archiveError, archivePath, e.what());
    result.keptPrevious = hadPrevious;
    return result;
  } catch (const FileException& e) {
    JobResult result = Failure(current == archivePath ? JobResult::archiveError : JobResult::fileError, current, FileErrorText(e));
    result.keptPrevious = hadPrevious;
    return result;
  }
  JobResult result;
  result.count = static_cast<int>(files.size());
  return result;
}

JobResult RestoreFiles(const std::string& mainFolder, const std::vector<std::string>& files,
                       const std::string& archivePath, const ProgressFn& progress) {
  std::vector<std::unique_ptr<TempFile>> restored;
  std::string current = archivePath;
  try {
    savrelzip::CZipReader reader(archivePath);
    const std::uint32_t count = reader.GetGlobalInfo().entryCount;
    if (count == 0) return Failure(JobResult::noEntries);
    if (count > files.size()) {
      JobResult result = Failure(JobResult::tooManyEntries);
      result.count = static_cast<int>(count);
      return result;
    }

    // Everything is checked before the first byte is inflated.
    std::vector<savrelzip::ZipEntryInfo> infos(count);
    std::uint64_t total = 0;
    reader.GoToFirstFile();
    for (std::uint32_t i = 0; i < count; ++i) {
      if (i > 0) reader.GoToNextFile();
      std::string entryName;
      reader.GetCurrentFileInfo(&infos[i], &entryName);
      if (!IsSafeRelativeName(files[i])) return Failure(JobResult::unsafeName, files[i]);
      if (entryName != BaseName(files[i])) {
        JobResult result = Failure(JobResult::nameMismatch, files[i]);
        result.index = static_cast<int>(i);
        result.entryName = entryName;
        return result;
      }
      total += infos[i].uncompressedSize;
    }
    if (total > kMaxRestoreBytes) return Failure(JobResult::tooLarge, archivePath);

    if (progress) progress(0, static_cast<int>(count));
    std::vector<std::uint8_t> block(kBlockSize);
    reader.GoToFirstFile();
    for (std::uint32_t i = 0; i < count; ++i) {
      if (i > 0) reader.GoToNextFile();
      current = ConfiguredPath(mainFolder, files[i]);
      platform::FileSystem& fileSystem = platform::CurrentFileSystem();
      if (const std::optional<FileStatus> status = fileSystem.Status(current); status && status->type != FileStatus::regular)
        FileException::ThrowErrno(EISDIR, current);
      auto temp = std::make_unique<TempFile>(current);
      reader.OpenCurrentFile();
      while (const std::size_t n = reader.ReadCurrentFile(block.data(), block.size())) temp->Write(block.data(), n);
      reader.CloseCurrentFile();
      temp->Finish();
      fileSystem.SetMode(temp->Path(), RestoredMode(current, infos[i].externalAttr));
      // The creation time cannot be set here; the status-change time becomes now anyway.
      fileSystem.SetModifiedTime(temp->Path(), infos[i].time);
      restored.push_back(std::move(temp));
      if (progress) progress(static_cast<int>(i + 1), static_cast<int>(count));
      current = archivePath;
    }
    ReplaceAll(restored, current);
  } catch (const CZipException& e) {
    return Failure(JobResult::damaged, archivePath, e.what());
  } catch (const FileException& e) {
    if (current == archivePath) {
      // A short read means the file ends before what its headers promise.
      if (e.m_cause == FileException::endOfFile) return Failure(JobResult::damaged, archivePath, FileErrorText(e));
      return Failure(JobResult::fileError, archivePath, FileErrorText(e));
    }
    return Failure(JobResult::fileError, current, FileErrorText(e));
  }
  JobResult result;
  result.count = static_cast<int>(restored.size());
  return result;
}

}  // namespace savrel
