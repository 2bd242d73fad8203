#pragma once
// A named service that other programs of the same user reach over a local
// socket, in place of the desktop's inter-program execute requests.  One
// request is one command text; the answer says whether the service carried
// it out.  The socket lies in a folder only this user can enter, and every
// connection's peer is checked to be this user before a byte is read.
#include <functional>
#include <memory>
#include <string>

class QLocalSocket;

namespace kv::qt {

// The folder for this user's sockets: $XDG_RUNTIME_DIR when it is a folder
// of this user that nobody else can enter, else /tmp/kelvane-<uid>, made for
// this user alone when missing.  "" and *error when neither can be had (a
// folder of that name that another user owns, or that others can enter, is
// never used).
std::string PrivateSocketDir(std::string* error);

// The X (or Wayland) display this program shows on, as it appears in the
// service's socket name: each display has a service of its own, so a request
// opens the file on the screen the requester sits at.  "nodisplay" without one.
std::string DisplayTag();

// The socket path of a service name on this display.
std::string ServiceSocketPath(const std::string& service, std::string* error);

// Longest command a request may carry; a longer one is refused unread.
inline constexpr unsigned kMaxServiceRequest = 64 * 1024;
// Connections held at once; one more is closed unread.
inline constexpr unsigned kMaxServiceConnections = 16;
// A connection that has not sent its whole request by then is closed.
inline constexpr int kServiceRequestTimeoutMs = 5000;

class TLocalService {
 public:
  // Carries out one command; false refuses it.
  using Handler = std::function<bool(const std::string& command)>;

  TLocalService();
  ~TLocalService();
  TLocalService(const TLocalService&) = delete;
  TLocalService& operator=(const TLocalService&) = delete;

  enum class StartResult { Serving, OtherInstance, Failed };
  // Listens on the service's socket.  OtherInstance: a live program of this
  // user already serves the name (requests go there).  Failed: *error says
  // why.  A socket left behind by a program that died is replaced; a live
  // owner's socket never is.
  StartResult Start(const std::string& service, Handler handler, std::string* error);
  // Closes the socket and removes its file (unless another program has
  // taken the name meanwhile); false when nothing was serving.
  bool Stop();
  bool IsServing() const;
  // How long a connection may take to send its request (tests shorten it).
  void SetRequestTimeout(int ms);
  // Connections held now.
  int ConnectionCount() const;
  std::string SocketPath() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> fImpl;
};

// Writes one request (its length, then the command) to a connected socket.
void WriteServiceRequest(QLocalSocket& socket, const std::string& command);

// Sends one command to the service and waits up to timeoutMs for its answer:
// 1 carried out, 0 refused, -1 no answer (*error says why).  For programs
// that drive a running kelvane, and for the tests.
int LocalServiceExecute(const std::string& service, const std::string& command, int timeoutMs,
                        std::string* error);

}  // namespace kv::qt
