#include "platform/qt/localservice.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::qt {

namespace {

// Requests travel as a 4-byte big-endian length and the command's bytes;
// the answer is one byte.
constexpr char kDone = 'A';
constexpr char kRefused = 'N';

// A folder this user owns and nobody else may enter or write.
bool IsPrivateDir(const std::string& dir, std::string* why) {
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) {
    *why = dir + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    *why = dir + " is not a folder";
    return false;
  }
  if (st.st_uid != ::geteuid()) {
    *why = dir + " belongs to another user";
    return false;
  }
  if (st.st_mode & 077) {
    *why = dir + " can be entered by other users";
    return false;
  }
  return true;
}

bool PeerIsThisUser(QLocalSocket* socket) {
  const qintptr fd = socket->socketDescriptor();
  if (fd < 0) return false;
  struct ucred cred {};
  socklen_t len = sizeof cred;
  if (::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == ::geteuid();
}

}  // namespace

std::string PrivateSocketDir(std::string* error) {
  std::string why;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && run[0] == '/') {
    if (IsPrivateDir(run, &why)) return run;
  }
  const std::string dir = "/tmp/kelvane-" + std::to_string(::geteuid());
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    if (error) *error = dir + ": " + std::strerror(errno);
    return "";
  }
  if (!IsPrivateDir(dir, &why)) {
    if (error) *error = why;
    return "";
  }
  return dir;
}

std::string DisplayTag() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) display = std::getenv("WAYLAND_DISPLAY");
  if (!display || !*display) return "nodisplay";
  // ":0" and "host:10.0" become file-name safe.
  std::string tag;
  for (const char* c = display; *c; ++c) {
    const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                       *c == '.' || *c == '-';
    tag += plain ? *c : '_';
  }
  return tag;
}

std::string ServiceSocketPath(const std::string& service, std::string* error) {
  const std::string dir = PrivateSocketDir(error);
  if (dir.empty()) return "";
  return dir + "/kelvane-" + service + "-" + DisplayTag() + ".socket";
}

struct TLocalService::TImpl {
  QLocalServer server;
  Handler handler;
  std::string path;
  ino_t inode = 0;
  bool busy = false;
  int connections = 0;
  int requestTimeoutMs = kServiceRequestTimeoutMs;

  static void Answer(QLocalSocket* socket, bool done) {
    socket->write(done ? &kDone : &kRefused, 1);
    socket->flush();
    socket->disconnectFromServer();
  }

  void Serve(QLocalSocket* socket) {
    if (!PeerIsThisUser(socket) || connections >= int(kMaxServiceConnections)) {
      socket->abort();
      socket->deleteLater();
      return;
    }
    ++connections;
    QObject::connect(socket, &QObject::destroyed, &server, [this] { --connections; });
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A requester that does not finish its request in time loses its place,
    // so that idle or trickling connections cannot pile up.
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, socket, [socket] {
      socket->abort();
      socket->deleteLater();
    });
    deadline->start(requestTimeoutMs);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, deadline] {
      // What has come so far lives on the socket, so it goes with it.
      QByteArray buffer = socket->property("kvRequest").toByteArray() + socket->readAll();
      socket->setProperty("kvRequest", buffer);
      if (buffer.size() < 4) return;
      const auto* b = reinterpret_cast<const unsigned char*>(buffer.constData());
      const uint32_t length = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
      if (length > kMaxServiceRequest) {
        deadline->stop();
        Answer(socket, false);
        return;
      }
      if (uint32_t(buffer.size()) < 4 + length) return;
      deadline->stop();
      const std::string command(buffer.constData() + 4, length);
      socket->setProperty("kvRequest", QByteArray());
      // One request at a time: while the user answers a question of one,
      // another is refused rather than stacking a second question.
      if (busy) {
        Answer(socket, false);
        return;
      }
      busy = true;
      // The handler may open a diagram and ask the user about unsaved edits
      // in a nested event loop, where a requester that leaves has its socket
      // deleted.  So it never runs inside this socket's own signal: Qt's
      // frames below the signal would go on using the deleted socket.
      QPointer<QLocalSocket> guard(socket);
      QMetaObject::invokeMethod(
          &server,
          [this, guard, command] {
            const bool done = handler && handler(command);
            busy = false;
            // The answer goes out once the handler has decided, unless the
            // requester has gone meanwhile.
            if (guard && guard->state() == QLocalSocket::ConnectedState) Answer(guard, done);
          },
          Qt::QueuedConnection);
    });
  }
};

TLocalService::TLocalService() : fImpl(std::make_unique<TImpl>()) {
  QObject::connect(&fImpl->server, &QLocalServer::newConnection, &fImpl->server, [impl = fImpl.get()] {
    while (QLocalSocket* s = impl->server.nextPendingConnection()) impl->Serve(s);
  });
}

TLocalService::~TLocalService() { Stop(); }

namespace {

enum class BindResult { Bound, InUse, Failed };

// Binds a listening socket to path.  bind() refuses a path that exists, so of
// two programs starting together exactly one gets the name; the other never
// replaces a live owner's socket.
BindResult BindListening(const std::string& path, int* fd, std::string* error) {
  sockaddr_un addr {};
  if (path.size() >= sizeof addr.sun_path) {
    if (error) *error = path + ": name too long for a socket";
    return BindResult::Failed;
  }
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) {
    if (error) *error = path + ": " + std::strerror(errno);
    return BindResult::Failed;
  }
  if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    const int e = errno;
    ::close(s);
    if (e == EADDRINUSE) return BindResult::InUse;
    if (error) *error = path + ": " + std::strerror(e);
    return BindResult::Failed;
  }
  ::chmod(path.c_str(), 0700);
  if (::listen(s, 64) != 0) {
    if (error) *error = path + ": " + std::strerror(errno);
    ::close(s);
    ::unlink(path.c_str());
    return BindResult::Failed;
  }
  *fd = s;
  return BindResult::Bound;
}

// Whether a program listens on the socket at path.
bool SomeoneListens(const std::string& path) {
  sockaddr_un addr {};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  const int r = ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  const int e = errno;
  ::close(s);
  // A full backlog (EAGAIN) is a busy owner, not a dead one.
  return r == 0 || e == EAGAIN;
}

}  // namespace

TLocalService::StartResult TLocalService::Start(const std::string& service, Handler handler, std::string* error) {
  Stop();
  const std::string path = ServiceSocketPath(service, error);
  if (path.empty()) return StartResult::Failed;
  int fd = -1;
  BindResult bound = BindListening(path, &fd, error);
  if (bound == BindResult::InUse) {
    if (SomeoneListens(path)) return StartResult::OtherInstance;
    // Nobody answers: the socket of a program that ended without removing
    // it.  The name is free for this program.
    ::unlink(path.c_str());
    bound = BindListening(path, &fd, error);
    if (bound == BindResult::InUse) return StartResult::OtherInstance;
  }
  if (bound != BindResult::Bound) return StartResult::Failed;
  if (!fImpl->server.listen(qintptr(fd))) {
    if (error) *error = path + ": " + fImpl->server.errorString().toStdString();
    ::close(fd);
    ::unlink(path.c_str());
    return StartResult::Failed;
  }
  struct stat st {};
  fImpl->inode = ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  fImpl->handler = std::move(handler);
  fImpl->path = path;
  return StartResult::Serving;
}

bool TLocalService::Stop() {
  if (!fImpl->server.isListening()) return false;
  fImpl->server.close();
  // Only this service's own socket file goes with it.
  struct stat st {};
  if (::lstat(fImpl->path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == fImpl->inode)
    ::unlink(fImpl->path.c_str());
  fImpl->handler = nullptr;
  fImpl->path.clear();
  return true;
}

int TLocalService::ConnectionCount() const { return fImpl->connections; }

void TLocalService::SetRequestTimeout(int ms) { fImpl->requestTimeoutMs = ms; }

bool TLocalService::IsServing() const { return fImpl->server.isListening(); }

std::string TLocalService::SocketPath() const { return fImpl->path; }

void WriteServiceRequest(QLocalSocket& socket, const std::string& command) {
  const uint32_t n = uint32_t(command.size());
  const char head[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
  socket.write(head, 4);
  socket.write(command.data(), qint64(command.size()));
  socket.flush();
}

int LocalServiceExecute(const std::string& service, const std::string& command, int timeoutMs,
                        std::string* error) {
  const std::string path = ServiceSocketPath(service, error);
  if (path.empty()) return -1;
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(path));
  if (!socket.waitForConnected(timeoutMs)) {
    if (error) *error = path + ": " + socket.errorString().toStdString();
    return -1;
  }
  WriteServiceRequest(socket, command);
  QElapsedTimer clock;
  clock.start();
  while (socket.bytesAvailable() < 1) {
    const int left = timeoutMs - int(clock.elapsed());
    if (left <= 0 || !socket.waitForReadyRead(left)) {
      if (socket.bytesAvailable() >= 1) break;
      if (error) *error = "no answer from " + path;
      return -1;
    }
  }
  char answer = 0;
  socket.read(&answer, 1);
  return answer == kDone ? 1 : 0;
}

}  // namespace kv::qt
