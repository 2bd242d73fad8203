#pragma once
// The program's help: HTML pages shipped in the help directory, shown in a
// window of our own (contents, index, the page, and up to two jump buttons)
// rather than handed to a viewer the desktop may not have.  Context help
// lives here too, in one application-wide event filter, so that no dialog
// has to know about help: F1 anywhere in a dialog, and a dialog's Help
// button, open the page of that dialog; F1 in one of the program's windows
// opens that window's page.
//
// Which page belongs to a dialog: the page is named after the dialog's
// caption, the words the user sees (see HelpPageForCaption).  The control
// that has the focus names the place on the page: its object name (IDC_...)
// is the anchor looked for, and the page opens at its top when it has none.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QLineEdit;

namespace kv {

// The directory of the help pages (the program's data directory + "help").
std::string HelpDirectory();

// The file name of the page that describes the dialog with this caption:
// the caption up to a " - " or " (" (the parts that name a file or a
// state), lower-cased, letters and digits only, with ".html"; a few captions
// that name one dialog in several ways share a page through a small table.
// Empty for a caption without letters.
std::string HelpPageForCaption(const std::string& caption);

struct THelpJump {
  QString text;  // the button's text
  QString page;  // relative to the window's directory
};

// A help window.  Contents file: one topic a line, "title|page", two spaces
// of indent per level; index file: one keyword a line, "keyword|page".
// Pages are relative to the directory of the contents file.
class THelpWindow : public QWidget {
  Q_OBJECT

 public:
  THelpWindow(QWidget* parent, const QString& caption, const QString& contentsFile, const QString& indexFile,
              const QString& homePage, std::vector<THelpJump> jumps);

  // Shows a page (absolute path or relative to the window's directory) at
  // its anchor; false when the file is not there (the window then says so).
  bool ShowPage(const QString& page, const QString& anchor = {});
  // The page shown (absolute path) and its anchor.
  QString CurrentPage() const;
  QString CurrentAnchor() const;

  QTextBrowser* Browser() const { return fBrowser; }
  QTreeWidget* Contents() const { return fContents; }
  QListWidget* Index() const { return fIndex; }
  QLineEdit* IndexFilter() const { return fFilter; }
  QTabWidget* Panes() const { return fPanes; }
  // The jump buttons, in order (0 or more).
  const std::vector<QPushButton*>& JumpButtons() const { return fJumps; }
  QPushButton* HomeButton() const { return fHome; }
  QPushButton* BackButton() const { return fBack; }

 private:
  QString Resolve(const QString& page) const;
  void LoadContents(const QString& file);
  void LoadIndex(const QString& file);
  void FilterIndex(const QString& text);

  QString fDir;
  QString fHomePage;
  QTextBrowser* fBrowser = nullptr;
  QTreeWidget* fContents = nullptr;
  QListWidget* fIndex = nullptr;
  QLineEdit* fFilter = nullptr;
  QTabWidget* fPanes = nullptr;
  QPushButton* fHome = nullptr;
  QPushButton* fBack = nullptr;
  std::vector<QPushButton*> fJumps;
};

// Opens a page of the help directory (a file name such as "signalproperties.html",
// or an absolute path) in the help window, at the anchor.  From inside a
// modal dialog the window belongs to that dialog (a window beside a modal
// dialog could not be used until the dialog closed); otherwise one window
// is shared.  A page that is not there opens the contents page with a line
// that says which page is missing.  Returns the window.
THelpWindow* ShowHelpPage(QWidget* from, const std::string& page, const std::string& anchor = {});

// Shows the help of a dialog, at the topic of the control that has the
// focus; outside dialogs, the page of the program window (waveform,
// parameter, project, report window, source editor) that holds the focus,
// and the contents page elsewhere.
THelpWindow* ShowContextHelp(QWidget* window, QWidget* focus);

// The help window opened last (null when none is open).
THelpWindow* LastHelpWindow();

// Installs the application-wide filter: F1, and the Help buttons of
// dialogs (a button whose text is "Help" or that has the help role of a
// button box), open the dialog's page.  Installed once; the program's name
// makes the help window's caption ("<name> Help").
void InstallContextHelp(const std::string& programName);

}  // namespace kv
