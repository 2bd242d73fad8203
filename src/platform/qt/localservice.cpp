#include "platform/qt/localservice.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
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

std::string ServiceSocketPath(const std::string& service, std::string* error) {
  const std::string dir = PrivateSocketDir(error);
  if (dir.empty()) return "";
  return dir + "/kelvane-" + service + ".socket";
}

struct TLocalService::TImpl {
  QLocalServer server;
  Handler handler;
  std::string path;
  bool busy = false;

  void Serve(QLocalSocket* socket) {
    if (!PeerIsThisUser(socket)) {
      socket->abort();
      socket->deleteLater();
      return;
    }
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
      // What has come so far lives on the socket, so it goes with it.
      QByteArray buffer = socket->property("kvRequest").toByteArray() + socket->readAll();
      socket->setProperty("kvRequest", buffer);
      if (buffer.size() < 4) return;
      const auto* b = reinterpret_cast<const unsigned char*>(buffer.constData());
      const uint32_t length = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
      if (length > kMaxServiceRequest) {
        socket->write(&kRefused, 1);
        socket->disconnectFromServer();
        return;
      }
      if (uint32_t(buffer.size()) < 4 + length) return;
      const std::string command(buffer.constData() + 4, length);
      socket->setProperty("kvRequest", QByteArray());
      // One request at a time: while the user answers a question of one,
      // another is refused rather than stacking a second question.
      if (busy) {
        socket->write(&kRefused, 1);
        socket->flush();
        socket->disconnectFromServer();
        return;
      }
      // The handler may open a diagram and ask the user about unsaved edits;
      // the answer goes out once it has decided, unless the requester has
      // gone meanwhile (its socket is deleted in the question's event loop).
      QPointer<QLocalSocket> guard(socket);
      busy = true;
      const bool done = handler && handler(command);
      busy = false;
      if (!guard || guard->state() != QLocalSocket::ConnectedState) return;
      guard->write(done ? &kDone : &kRefused, 1);
      guard->flush();
      guard->disconnectFromServer();
    });
  }
};

TLocalService::TLocalService() : fImpl(std::make_unique<TImpl>()) {
  QObject::connect(&fImpl->server, &QLocalServer::newConnection, &fImpl->server, [impl = fImpl.get()] {
    while (QLocalSocket* s = impl->server.nextPendingConnection()) impl->Serve(s);
  });
}

TLocalService::~TLocalService() { Stop(); }

TLocalService::StartResult TLocalService::Start(const std::string& service, Handler handler, std::string* error) {
  Stop();
  const std::string path = ServiceSocketPath(service, error);
  if (path.empty()) return StartResult::Failed;
  fImpl->server.setSocketOptions(QLocalServer::UserAccessOption);
  if (!fImpl->server.listen(QString::fromStdString(path))) {
    if (fImpl->server.serverError() != QAbstractSocket::AddressInUseError) {
      if (error) *error = path + ": " + fImpl->server.errorString().toStdString();
      return StartResult::Failed;
    }
    QLocalSocket probe;
    probe.connectToServer(QString::fromStdString(path));
    if (probe.waitForConnected(1000)) {
      probe.abort();
      return StartResult::OtherInstance;
    }
    // Nobody answers: the socket of a program that ended without removing it.
    QLocalServer::removeServer(QString::fromStdString(path));
    if (!fImpl->server.listen(QString::fromStdString(path))) {
      if (error) *error = path + ": " + fImpl->server.errorString().toStdString();
      return StartResult::Failed;
    }
  }
  fImpl->handler = std::move(handler);
  fImpl->path = path;
  return StartResult::Serving;
}

bool TLocalService::Stop() {
  if (!fImpl->server.isListening()) return false;
  fImpl->server.close();
  fImpl->handler = nullptr;
  fImpl->path.clear();
  return true;
}

bool TLocalService::IsServing() const { return fImpl->server.isListening(); }

std::string TLocalService::SocketPath() const { return fImpl->path; }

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
  const uint32_t n = uint32_t(command.size());
  const char head[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
  socket.write(head, 4);
  socket.write(command.data(), qint64(command.size()));
  socket.flush();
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
