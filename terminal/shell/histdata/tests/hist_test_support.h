#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>

extern char** environ;

namespace histtest {
namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteAll(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A gzip member of `plain`.
inline std::string Gzip(const std::string& plain) {
  z_stream stream{};
  if (deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflate");
  std::string out(deflateBound(&stream, plain.size()) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  stream.avail_in = static_cast<uInt>(plain.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// A fresh folder under the test's TMPDIR.
inline fs::path ScratchFolder(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  fs::path folder = fs::path(tmp ? tmp : "/tmp") / ("histdata-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// Runs until `done` holds or the time is up, delivering posted messages.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The FTP fixture of tools/feedsim, started for one test on its own loopback
// address; stopped (by its process id) when the object goes.
class FtpFixture {
 public:
  FtpFixture(const fs::path& root, const std::string& address, std::vector<std::string> options = {})
      : m_log(root.parent_path() / (root.filename().string() + "-ftp.log")) {
    const char* script = std::getenv("QZ_FTP_FIXTURE");
    if (!script) throw std::runtime_error("QZ_FTP_FIXTURE is not set");
    std::vector<std::string> args = {"/usr/bin/python3", script, root.string(), "--address", address,
                                     "--run-seconds", "120"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start the FTP fixture");
    std::regex listening("listening ([0-9.]+:[0-9]+)");
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
      std::smatch match;
      std::string log = ReadAll(m_log);
      if (std::regex_search(log, match, listening)) {
        m_hostPort = match[1];
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Kill();
    throw std::runtime_error("the FTP fixture did not listen");
  }
  ~FtpFixture() { Kill(); }
  FtpFixture(const FtpFixture&) = delete;
  FtpFixture& operator=(const FtpFixture&) = delete;

  const std::string& HostPort() const { return m_hostPort; }
  // The paths of the downloads asked for so far.
  std::vector<std::string> Retrievals() const { return Logged("RETR "); }
  // The paths whose size was asked for: one per download, even of a file
  // that is missing or too large to fetch.
  std::vector<std::string> Asked() const { return Logged("SIZE "); }

 private:
  std::vector<std::string> Logged(const std::string& command) const {
    std::vector<std::string> paths;
    std::string log = ReadAll(m_log);
    std::size_t at = 0;
    while ((at = log.find(command, at)) != std::string::npos) {
      std::size_t end = log.find('\n', at);
      paths.push_back(log.substr(at + command.size(), end - at - command.size()));
      at = end;
    }
    return paths;
  }
  void Kill() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = 0;
  }
  fs::path m_log;
  pid_t m_pid = 0;
  std::string m_hostPort;
};

}  // namespace histtest
