#pragma once

// The FTP fixture (tools/feedsim/ftp_fixture.py), started by a test on a
// loopback address of its own and stopped, by its process id, when the object
// goes. The test target sets QZ_FTP_FIXTURE to the script.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qztest {

// Serves `root`; its log goes beside it.
class FtpFixture {
 public:
  FtpFixture(const std::filesystem::path& root, const std::string& address, std::vector<std::string> options = {})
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
      std::string log = ReadLog();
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
    std::string log = ReadLog();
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
  std::string ReadLog() const {
    std::ifstream in(m_log, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::filesystem::path m_log;
  pid_t m_pid = 0;
  std::string m_hostPort;
};

}  // namespace qztest
