// kelvane's entry point.  Until the application shell stands, the program
// loads the diagram named on the command line into its one document and
// shows the main window with the diagram's name.
#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>

#include "document/diagramio.h"
#include "document/session.h"
#include "options/options.h"
#include "platform/qt/qtplatform.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("kelvane");
  kv::InstallQtPlatform();

  TOptions options;
  TDocumentSession session(options);

  QString title = "kelvane";
  if (argc > 1 && OpenDiagramFile(argv[1])) title += " - " + QFileInfo(QString::fromLocal8Bit(argv[1])).fileName();

  QMainWindow frame;
  frame.setWindowTitle(title);
  frame.resize(1024, 700);
  frame.show();
  return app.exec();
}
