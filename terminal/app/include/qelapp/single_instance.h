#pragma once
#include <functional>
#include <memory>
#include <string>
#include "platform/export.h"

class QLocalServer;
namespace platform {
class File;
}

namespace qelapp {

// One running terminal per program folder: "Qel.lock" in the folder, held
// with an exclusive share mode while the process lives (a crash leaves no
// lock behind), and a local socket a second start says "activate" to.
class QZ_EXPORT CSingleInstance {
 public:
  CSingleInstance();
  ~CSingleInstance();
  CSingleInstance(const CSingleInstance&) = delete;
  CSingleInstance& operator=(const CSingleInstance&) = delete;

  // Takes the lock and listens; false when another process holds the lock.
  bool Acquire(const std::string& folder, std::function<void()> onActivate);
  void Release();
  bool Held() const { return m_lock != nullptr; }
  // Tells the holder of the folder's lock to come to the front; false when
  // nobody listened.
  static bool SendActivate(const std::string& folder);
  // Abstract socket name from the folder and the user id.
  static std::string SocketName(const std::string& folder);

 private:
  std::unique_ptr<platform::File> m_lock;
  QLocalServer* m_server = nullptr;
  std::function<void()> m_onActivate;
};

}  // namespace qelapp
