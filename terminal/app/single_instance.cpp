/*
 * Lets one process per folder run and has a later start wake the first. Acquire takes an exclusive
 * lock file, which decides who is first, and then listens on a local socket. The later start calls
 * SendActivate, which connects to that socket and sends a single word. Both sides derive the name
 * from the folder text, so they must pass the same spelling of it.
 */
#include "qelapp/single_instance.h"
#include <unistd.h>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include "platform/disk_file.h"
#include "platform/file_exception.h"
#include "platform/paths.h"

namespace qelapp {

namespace {
constexpr char kActivate[] = "activate";
// Applies to each wait separately, so SendActivate can block for up to three times this, 6
// seconds.
constexpr int kWaitMs = 2000;
}  // namespace

CSingleInstance::CSingleInstance() = default;
CSingleInstance::~CSingleInstance() { Release(); }

// Hashing gives a name of bounded length for a path of any length, and the user id keeps two users
// of one folder apart.
std::string CSingleInstance::SocketName(const std::string& folder) {
  const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(folder), QCryptographicHash::Sha1).toHex();
  return "qel-" + hash.left(16).toStdString() + "-" + std::to_string(::getuid());
}

bool CSingleInstance::Acquire(const std::string& folder, std::function<void()> onActivate) {
  using platform::File;
  try {
    m_lock = platform::CurrentFileSystem().Open(platform::JoinPath(folder, "Qel.lock"),
                                                File::modeCreate | File::modeNoTruncate | File::modeReadWrite |
                                                    File::shareExclusive);
  } catch (const platform::FileException&) {
    // Any file exception ends here, an unwritable folder as well as a lock held by another
    // process.
    m_lock.reset();
    return false;
  }
  m_onActivate = std::move(onActivate);
  m_server = new QLocalServer;
  m_server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
  const QString name = QString::fromStdString(SocketName(folder));
  // The lock is ours, so a name still bound belongs to nobody alive.
  if (!m_server->listen(name)) {
    QLocalServer::removeServer(name);
    m_server->listen(name);
  }
  QObject::connect(m_server, &QLocalServer::newConnection, m_server, [this] {
    while (QLocalSocket* peer = m_server->nextPendingConnection()) {
      QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
        if (peer->readAll().startsWith(kActivate) && m_onActivate) m_onActivate();
        peer->disconnectFromServer();
      });
    }
  });
  return true;
}

void CSingleInstance::Release() {
  // The socket goes before the lock, so the next holder of the lock does not meet a name still
  // bound by this process. Both steps accept null, so a second call does no harm.
  delete m_server;
  m_server = nullptr;
  m_lock.reset();
}

bool CSingleInstance::SendActivate(const std::string& folder) {
  QLocalSocket socket;
  socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
  socket.connectToServer(QString::fromStdString(SocketName(folder)));
  if (!socket.waitForConnected(kWaitMs)) return false;
  socket.write(kActivate);
  const bool sent = socket.waitForBytesWritten(kWaitMs);
  socket.waitForDisconnected(kWaitMs);
  // Reports only that the word was written, not that the other side acted on it.
  return sent;
}

}  // namespace qelapp
