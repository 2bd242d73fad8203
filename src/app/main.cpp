// kelvane's entry point: the platform layer, then the program's own start-up.
#include <QApplication>

#include "app/app.h"
#include "platform/qt/qtplatform.h"

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  QApplication::setApplicationName("kelvane");
  kv::InstallQtPlatform();
  return OwlMain(argc, argv);
}
