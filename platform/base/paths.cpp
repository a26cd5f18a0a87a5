/*
 * Finds the program's own folder and the folders for its data and settings, from /proc/self/exe
 * and environment variables. Failures to create a folder are not reported, so a returned path may
 * still not exist.
 */
#include "platform/paths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {
namespace fs = std::filesystem;

namespace {

std::string ExecutablePath() {
  std::error_code error;
  fs::path path = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  // A variable that is set but empty counts as unset.
  return value && *value ? std::string(value) : fallback;
}

std::string HomeFolder() { return EnvOr("HOME", "/tmp"); }

std::string EnsureFolder(const std::string& folder, fs::perms perms) {
  std::error_code error;
  if (!fs::exists(folder, error)) {
    fs::create_directories(folder, error);
    // Only the last folder gets these rights, not parents made on the way, and a folder that
    // already exists keeps its own.
    if (!error) fs::permissions(folder, perms, error);
  }
  return folder;
}

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string result(folder);
  // One slash joins the parts: "a/" and "/b" give "a/b".
  if (result.back() != '/') result += '/';
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  result += name;
  return result;
}

std::string ExecutableFolder() { return fs::path(ExecutablePath()).parent_path().string(); }

std::string ExecutableName() { return fs::path(ExecutablePath()).stem().string(); }

std::string GetProgramFolder() {
  if (const char* home = std::getenv("QEL_HOME"); home && *home)
    return EnsureFolder(home, fs::perms::owner_all);
  std::string folder = ExecutableFolder();
  // The program's own folder is used only when it can be written to; otherwise the data goes under
  // the user's data folder.
  if (!folder.empty() && ::access(folder.c_str(), W_OK) == 0) return folder;
  std::string data = EnvOr("XDG_DATA_HOME", JoinPath(HomeFolder(), ".local/share"));
  return EnsureFolder(JoinPath(data, "qel"), fs::perms::owner_all);
}

std::string UserConfigFolder() {
  std::string config = EnvOr("XDG_CONFIG_HOME", JoinPath(HomeFolder(), ".config"));
  return EnsureFolder(JoinPath(config, "qel"), fs::perms::owner_all);
}

}  // namespace platform
