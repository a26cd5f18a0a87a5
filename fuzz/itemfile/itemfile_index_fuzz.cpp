// Takes the bytes as the index file of a container beside an 8 KiB data
// file, opens it read-only and writable (a named container, or a numbered one
// when the signature says so) and reads every item. A damaged index must be
// refused or moved aside; anything else (a crash, a leak, a huge data file)
// is a fault.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "folvane/qzdffile.h"
#include "folvane/qzdffile2.h"

namespace {

namespace fs = std::filesystem;

// A folder of the run's own, removed when the run ends.
struct ScratchFolder {
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "itemfile-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

const fs::path& Folder() {
  static const ScratchFolder folder;
  return folder.path;
}

void WriteFile(const fs::path& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void ReadAll(CQZDFStream& stream) {
  char buffer[4096];
  while (stream.Read(buffer, sizeof buffer) != 0) {
  }
}

// Whatever the index says, opening never makes the data file longer than
// it was (or than the 1024 bytes every data file has).
void CheckDataFile(const std::string& path) {
  if (fs::exists(path + ".bdf") && fs::file_size(path + ".bdf") > 8192) __builtin_trap();
}

void Named(const std::string& path, BOOL readOnly) {
  CQZDFFile file;
  if (!file.Open(path.c_str(), 0, readOnly, FALSE)) return;
  CheckDataFile(path);
  for (int i = 0; i < file.GetNumberOfItem(); ++i) {
    char name[33];
    file.GetItemName(i, name);
    CQZDFStream stream;
    if (file.FindItem(name, &stream)) ReadAll(stream);
  }
  if (!readOnly) {
    CQZDFStream stream;
    if (file.AddItem("fuzz", &stream, 10)) {
      try {
        stream.Write("0123456789abcdef", 16);
      } catch (const std::exception&) {
      }
    }
  }
}

void Numbered(const std::string& path, BOOL readOnly) {
  CQZDFFile2 file;
  if (!file.Open(path.c_str(), 2, 16, 0, readOnly, FALSE)) return;
  CheckDataFile(path);
  for (int i = 0; i < file.GetNumberOfItem(); ++i) {
    CQZDFStream stream;
    if (file.FindItem(i, &stream)) ReadAll(stream);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& folder = Folder();
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
  std::string path = (folder / "box").string();
  std::vector<std::uint8_t> items(8192, 0x5A);
  WriteFile(path + ".idx", data, size);
  WriteFile(path + ".bdf", items.data(), items.size());
  bool numbered = size > 4 && data[4] == '2';
  for (BOOL readOnly : {TRUE, FALSE}) {
    if (numbered)
      Numbered(path, readOnly);
    else
      Named(path, readOnly);
  }
  return 0;
}
