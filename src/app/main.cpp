// kelvane's entry point.  Until the application shell stands, the program
// shows its empty main window.
#include <QApplication>
#include <QMainWindow>

#include "platform/qt/qtplatform.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("kelvane");
  kv::InstallQtPlatform();

  QMainWindow frame;
  frame.setWindowTitle("kelvane");
  frame.resize(1024, 700);
  frame.show();
  return app.exec();
}
