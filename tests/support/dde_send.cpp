// Another program of the user: sends one command to a running kelvane's
// service and prints the answer ("done", "refused" or "no answer: why").
// Exit status 0 done, 1 refused, 2 no answer.
#include <QCoreApplication>
#include <cstdio>
#include <string>

#include "platform/qt/localservice.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: kv_dde_send SERVICE COMMAND\n");
    return 2;
  }
  std::string error;
  const int r = kv::qt::LocalServiceExecute(argv[1], argv[2], 20000, &error);
  if (r < 0) {
    std::printf("no answer: %s\n", error.c_str());
    return 2;
  }
  std::printf("%s\n", r ? "done" : "refused");
  return r ? 0 : 1;
}
