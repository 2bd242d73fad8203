// The local service other programs of the user reach: one owner per display,
// a name that passes to the next program when the owner has gone, and
// requesters that cannot take the program down or hold it.
#include <QCoreApplication>
#include <QLocalSocket>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "platform/qt/localservice.h"
#include "support/testutil.h"

#if defined(__SANITIZE_ADDRESS__)
// Freed blocks are overwritten, so that Qt code (which the sanitizer does not
// watch) using a deleted object falls over here as it does without the
// sanitizer, instead of reading the old contents kept in quarantine.
extern "C" const char* __asan_default_options() { return "max_free_fill_size=4096"; }
#endif

namespace {

using kv::qt::TLocalService;

// Points the socket folder and the display somewhere for the life of the object.
class TServiceEnv {
 public:
  explicit TServiceEnv(const std::string& dir, const char* display = ":91") {
    ::chmod(dir.c_str(), 0700);
    Keep("XDG_RUNTIME_DIR", dir.c_str());
    Keep("DISPLAY", display);
  }
  ~TServiceEnv() {
    for (auto& [name, value, had] : fOld) {
      if (had)
        ::setenv(name.c_str(), value.c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }
  void Keep(const char* name, const char* value) {
    const char* old = std::getenv(name);
    fOld.push_back({name, old ? old : "", old != nullptr});
    ::setenv(name, value, 1);
  }

 private:
  struct TOld {
    std::string name, value;
    bool had;
  };
  std::vector<TOld> fOld;
};

void Send(QLocalSocket& s, const std::string& path, const std::string& command) {
  s.connectToServer(QString::fromStdString(path));
  ASSERT_TRUE(s.waitForConnected(5000));
  kv::qt::WriteServiceRequest(s, command);
}

// A request sent while this thread's event loop serves it: 1 carried out,
// 0 refused, -1 no answer.
int Ask(const std::string& command) {
  QLocalSocket s;
  Send(s, kv::qt::ServiceSocketPath("t", nullptr), command);
  if (s.state() != QLocalSocket::ConnectedState) return -1;
  (void)QTest::qWaitFor([&] { return s.bytesAvailable() > 0 || s.state() == QLocalSocket::UnconnectedState; }, 5000);
  const QByteArray answer = s.readAll();
  return answer == "A" ? 1 : answer == "N" ? 0 : -1;
}

bool Gone(QLocalSocket& s) {
  return QTest::qWaitFor([&] { return s.state() == QLocalSocket::UnconnectedState; }, 5000);
}

class LocalService : public ::testing::Test {
 protected:
  kvtest::TTempDir dir;
  TServiceEnv env{dir.Path()};
};

TEST_F(LocalService, ARequesterThatLeavesWhileTheHandlerWaitsIsNotAnswered) {
  TLocalService service;
  std::unique_ptr<QLocalSocket> client = std::make_unique<QLocalSocket>();
  int calls = 0;
  // The handler asks the user something (a nested event loop); meanwhile
  // the requester goes and its connection is deleted.
  ASSERT_EQ(service.Start("t", [&](const std::string& command) {
              if (++calls > 1) return true;
              EXPECT_EQ(command, "OpenSave a b EPS");
              client->abort();
              client.reset();
              EXPECT_TRUE(QTest::qWaitFor([&] { return service.ConnectionCount() == 0; }, 5000));
              return true;
            }, nullptr),
            TLocalService::StartResult::Serving);
  Send(*client, service.SocketPath(), "OpenSave a b EPS");
  ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 5000));
  QTest::qWait(20);
  // The service goes on serving.
  EXPECT_EQ(Ask("again"), 1);
  EXPECT_EQ(calls, 2);
}

TEST_F(LocalService, ASlowOrSilentRequesterIsDropped) {
  TLocalService service;
  int calls = 0;
  ASSERT_EQ(service.Start("t", [&](const std::string&) { return ++calls > 0; }, nullptr),
            TLocalService::StartResult::Serving);
  service.SetRequestTimeout(100);
  QLocalSocket silent, slow;
  silent.connectToServer(QString::fromStdString(service.SocketPath()));
  ASSERT_TRUE(silent.waitForConnected(5000));
  slow.connectToServer(QString::fromStdString(service.SocketPath()));
  ASSERT_TRUE(slow.waitForConnected(5000));
  slow.write("\0", 1);
  slow.flush();
  EXPECT_TRUE(Gone(silent));
  EXPECT_TRUE(Gone(slow));
  EXPECT_TRUE(QTest::qWaitFor([&] { return service.ConnectionCount() == 0; }, 5000));
  EXPECT_EQ(calls, 0);
}

TEST_F(LocalService, ConnectionsAreBounded) {
  TLocalService service;
  ASSERT_EQ(service.Start("t", [](const std::string&) { return true; }, nullptr),
            TLocalService::StartResult::Serving);
  std::vector<std::unique_ptr<QLocalSocket>> idle;
  for (unsigned i = 0; i < kv::qt::kMaxServiceConnections + 8; ++i) {
    idle.push_back(std::make_unique<QLocalSocket>());
    idle.back()->connectToServer(QString::fromStdString(service.SocketPath()));
    ASSERT_TRUE(idle.back()->waitForConnected(5000));
  }
  EXPECT_TRUE(QTest::qWaitFor([&] {
    int dropped = 0;
    for (auto& s : idle) dropped += s->state() == QLocalSocket::UnconnectedState;
    return dropped == 8;
  }, 5000));
  EXPECT_EQ(service.ConnectionCount(), int(kv::qt::kMaxServiceConnections));
  int dropped = 0;
  for (auto& s : idle) dropped += s->state() == QLocalSocket::UnconnectedState;
  EXPECT_EQ(dropped, 8);
  // Once the idle ones have gone, requests are served again.
  idle.clear();
  ASSERT_TRUE(QTest::qWaitFor([&] { return service.ConnectionCount() == 0; }, 5000));
  EXPECT_EQ(Ask("x"), 1);
}

TEST_F(LocalService, OneOwnerPerDisplayAndTheNameIsTakenOverWhenItHasGone) {
  auto first = std::make_unique<TLocalService>();
  int firstCalls = 0, secondCalls = 0;
  ASSERT_EQ(first->Start("t", [&](const std::string&) { return ++firstCalls > 0; }, nullptr),
            TLocalService::StartResult::Serving);
  const std::string path91 = first->SocketPath();
  EXPECT_NE(path91.find(kv::qt::DisplayTag()), std::string::npos);

  // A second program on the same display leaves the owner's socket alone.
  TLocalService second;
  auto secondHandler = [&](const std::string&) { return ++secondCalls > 0; };
  EXPECT_EQ(second.Start("t", secondHandler, nullptr), TLocalService::StartResult::OtherInstance);
  EXPECT_EQ(Ask("x"), 1);
  EXPECT_EQ(firstCalls, 1);

  // On another display, a service of its own.
  {
    TServiceEnv other(dir.Path(), "otherhost:12.0");
    TLocalService third;
    ASSERT_EQ(third.Start("t", [](const std::string&) { return false; }, nullptr),
              TLocalService::StartResult::Serving);
    EXPECT_NE(third.SocketPath(), path91);
    EXPECT_EQ(Ask("x"), 0) << "answered by the other display's owner";
  }
  EXPECT_EQ(firstCalls, 1);

  // The owner ends: the next program to start takes the name.
  first.reset();
  EXPECT_EQ(second.Start("t", secondHandler, nullptr), TLocalService::StartResult::Serving);
  EXPECT_EQ(second.SocketPath(), path91);
  EXPECT_EQ(Ask("x"), 1);
  EXPECT_EQ(secondCalls, 1);
  second.Stop();

  // A socket left by a program that died (bound, nobody listening) is taken over.
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr {};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path91.c_str());
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(s);
  TLocalService fourth;
  EXPECT_EQ(fourth.Start("t", [](const std::string&) { return true; }, nullptr),
            TLocalService::StartResult::Serving);
  struct stat st {};
  ASSERT_EQ(::lstat(path91.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
  EXPECT_TRUE(fourth.Stop());
  EXPECT_NE(::lstat(path91.c_str(), &st), 0) << "the socket goes with the service";
}

}  // namespace
