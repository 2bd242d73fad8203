/*
 * Shows HTML help pages in a viewer window with contents, index and history, and finds the page
 * that fits a dialog or program window. An application-wide event filter catches F1 and the Help
 * buttons and passes them to ShowContextHelp, which picks page and anchor; ShowHelpPage then finds
 * or makes the window and loads the page. A modal dialog gets a viewer of its own, other askers
 * share one. Viewers are held through QPointer, so one that was closed and deleted reads as null
 * and the next request makes a new one.
 */
#include "platform/qt/helpviewer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextStream>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include "platform/dirs.h"

namespace kv {
namespace {

constexpr int kHelpPageRole = Qt::UserRole + 1;

QPointer<THelpWindow>& HelpViewerShared() {
  static QPointer<THelpWindow> w;
  return w;
}
QString& HelpViewerCaption() {
  static QString caption = "Help";
  return caption;
}
QPointer<THelpWindow>& HelpViewerLast() {
  static QPointer<THelpWindow> w;
  return w;
}

// Captions that name one dialog in more than one way.
struct THelpCaptionAlias {
  const char* caption;
  const char* page;
};
constexpr THelpCaptionAlias kHelpCaptionAliases[] = {
    {"Add Breakpoint", "breakpoint.html"},
    // The parameter dialog is captioned after the kind of parameter.
    {"Delay Properties", "parameterproperties.html"},
    {"Setup Properties", "parameterproperties.html"},
    {"Hold Properties", "parameterproperties.html"},
    {"Free Parameter Properties", "parameterproperties.html"},
    {"Sample Properties", "parameterproperties.html"},
    {"Sample Delay Properties", "parameterproperties.html"},
    {"Triggered Sample Properties", "parameterproperties.html"},
    {"Edit Breakpoint", "breakpoint.html"},
    {"Default Parameter Library Preferences for new projects", "parameterlibrarypreferences.html"},
};

// The program's own windows, by class, and the page that describes each.
struct THelpWindowPage {
  const char* windowClass;
  const char* page;
};
// Compared with the whole demangled name, so a class inside a namespace would need that namespace
// here. A derived class does not match by its base.
constexpr THelpWindowPage kHelpWindowPages[] = {
    {"TDgmView", "waveformwindow.html"},     {"TDgmWindow", "waveformwindow.html"},
    {"TParmView", "parameterwindow.html"},
    {"TParmWindow", "parameterwindow.html"}, {"TProjectWindow", "projectwindow.html"},
    {"TReportWindow", "reportwindow.html"},  {"TSourceEdit", "sourceeditor.html"},
};

// Most of these windows declare no meta-object of their own, so the class
// is read from the type itself.
std::string ClassNameOf(const QWidget* w) {
  // typeid on the dereferenced pointer gives the class of the object itself, not QWidget. The
  // demangled text comes from malloc and is released with free; if demangling fails, the raw name
  // is returned.
  const char* mangled = typeid(*w).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && plain ? std::string(plain.get()) : std::string(mangled);
}

// The page of the program window that holds w (the nearest one up from
// it); empty when w lies in none of them.
std::string WindowPageOf(QWidget* w) {
  for (; w; w = w->parentWidget()) {
    const std::string name = ClassNameOf(w);
    for (const THelpWindowPage& p : kHelpWindowPages)
      if (name == p.windowClass) return p.page;
  }
  return {};
}

// Reads "text|page" lines; the indent (two spaces a level) is returned too.
struct THelpListLine {
  int level;
  QString text;
  QString page;
};
std::vector<THelpListLine> ReadHelpList(const QString& file) {
  std::vector<THelpListLine> lines;
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return lines;
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString raw = in.readLine();
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    // The last bar splits the line, so the text may hold bars itself: four spaces and then
    // "A|B|c.html" give level 2, text "A|B" and page "c.html". A line without a bar is skipped.
    const qsizetype bar = line.lastIndexOf('|');
    if (bar < 0) continue;
    int spaces = 0;
    while (spaces < raw.size() && raw[spaces] == ' ') ++spaces;
    lines.push_back({spaces / 2, line.left(bar).trimmed(), line.mid(bar + 1).trimmed()});
  }
  return lines;
}

// Climbs from w, itself included, to the nearest dialog, but stops at a window that is no dialog.
// A viewer opened from a dialog is such a window, so widgets in it do not count as part of that
// dialog.
QDialog* DialogOf(QWidget* w) {
  for (; w; w = w->parentWidget()) {
    if (auto* d = qobject_cast<QDialog*>(w)) return d;
    if (w->isWindow() && !qobject_cast<QDialog*>(w)) return nullptr;
  }
  return nullptr;
}

bool IsHelpButton(QAbstractButton* b) {
  // A button in a box is known by its role, whatever its text; otherwise the text decides once the
  // mnemonic mark is gone, so "&Help" matches.
  if (auto* box = qobject_cast<QDialogButtonBox*>(b->parentWidget()))
    if (box->buttonRole(b) == QDialogButtonBox::HelpRole) return true;
  QString text = b->text();
  text.remove('&');
  return text.trimmed().compare("Help", Qt::CaseInsensitive) == 0;
}

class THelpEventFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* target, QEvent* e) override {
    if (e->type() == QEvent::ShortcutOverride) {
      // In a dialog, or in one of the program's windows, F1 is the help of
      // that dialog or window: the frame's F1 (the help contents) must not
      // take it first.
      auto* key = static_cast<QKeyEvent*>(e);
      // Accepting the override makes Qt send the key as an ordinary KeyPress instead of firing a
      // shortcut; the branch below then answers it. The filter also sees events of objects that
      // are not widgets, hence the test before the cast.
      if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier && target->isWidgetType() &&
          (DialogOf(static_cast<QWidget*>(target)) || !WindowPageOf(static_cast<QWidget*>(target)).empty())) {
        key->accept();
        return true;
      }
    } else if (e->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(e);
      if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier && target->isWidgetType()) {
        auto* w = static_cast<QWidget*>(target);
        // Inside a help window F1 has nothing further to say.
        for (QWidget* p = w; p; p = p->parentWidget())
          if (dynamic_cast<THelpWindow*>(p)) return false;
        QWidget* focus = QApplication::focusWidget();
        ShowContextHelp(w->window(), focus ? focus : w);
        return true;
      }
    } else if (e->type() == QEvent::Show) {
      if (auto* d = qobject_cast<QDialog*>(target)) WireHelpButtons(d);
    }
    return false;
  }

 private:
  // The dialog's own handler is replaced: whatever it did (a hook nobody
  // set, a file the desktop was to open), the page is what answers now.
  static void WireHelpButtons(QDialog* d) {
    for (QAbstractButton* b : d->findChildren<QAbstractButton*>()) {
      // A dialog can be shown more than once, so the property marks buttons already connected. The
      // search also finds buttons of dialogs nested under d; those are left for their own show.
      if (b->property("kvHelpWired").toBool() || !IsHelpButton(b) || DialogOf(b) != d) continue;
      b->setProperty("kvHelpWired", true);
      // The null receiver drops all connections of clicked, so this has to come before the new one
      // is made.
      QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
      QObject::connect(b, &QAbstractButton::clicked, b, [b] {
        QDialog* dialog = DialogOf(b);
        // No focus is passed, so the page opens at its top and not at an anchor named after the
        // Help button.
        ShowContextHelp(dialog ? static_cast<QWidget*>(dialog) : b->window(), nullptr);
      });
    }
  }
};

}  // namespace

std::string HelpDirectory() { return JoinPath(ProgramDir(), "help"); }

// Turns a caption into a page name. Aliases are tried first, on the exact caption; otherwise the
// text from " - " or " (" on is cut and only letters and digits are kept, in lower case: "Edit Bus
// (A-1)" gives "editbus.html". A caption that leaves no letters or digits gives an empty name,
// which ShowContextHelp answers with the home page.
std::string HelpPageForCaption(const std::string& caption) {
  for (const THelpCaptionAlias& a : kHelpCaptionAliases)
    if (caption == a.caption) return a.page;
  std::string head = caption;
  for (const char* cut : {" - ", " ("}) {
    const std::size_t at = head.find(cut);
    if (at != std::string::npos) head.resize(at);
  }
  std::string name;
  // unsigned char keeps bytes above 127 within the range isalnum accepts.
  for (unsigned char c : head)
    if (std::isalnum(c)) name += static_cast<char>(std::tolower(c));
  return name.empty() ? std::string() : name + ".html";
}

// Builds the widgets, then fills both lists; the browser stays empty until ShowPage is called.
// Relative page names are resolved against fDir, the folder of the contents file. With
// WA_DeleteOnClose the window deletes itself when closed, so a plain pointer to it must not be
// kept.
THelpWindow::THelpWindow(QWidget* parent, const QString& caption, const QString& contentsFile,
                         const QString& indexFile, const QString& homePage, std::vector<THelpJump> jumps)
    : QWidget(parent, Qt::Window), fDir(QFileInfo(contentsFile).absolutePath()), fHomePage(homePage) {
  setWindowTitle(caption);
  setObjectName("HelpWindow");
  setAttribute(Qt::WA_DeleteOnClose);

  auto* outer = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  fBack = new QPushButton("&Back", this);
  auto* forward = new QPushButton("&Forward", this);
  fHome = new QPushButton("H&ome", this);
  bar->addWidget(fBack);
  bar->addWidget(forward);
  bar->addWidget(fHome);
  for (const THelpJump& j : jumps) {
    auto* b = new QPushButton(j.text, this);
    bar->addWidget(b);
    fJumps.push_back(b);
    // Copied, because jumps is gone once the constructor returns while the button lives on.
    const QString page = j.page;
    connect(b, &QPushButton::clicked, this, [this, page] { ShowPage(page); });
  }
  bar->addStretch(1);
  outer->addLayout(bar);

  auto* split = new QSplitter(this);
  fPanes = new QTabWidget(split);
  fContents = new QTreeWidget(fPanes);
  fContents->setHeaderHidden(true);
  fPanes->addTab(fContents, "&Contents");
  auto* indexPane = new QWidget(fPanes);
  auto* indexLayout = new QVBoxLayout(indexPane);
  fFilter = new QLineEdit(indexPane);
  fFilter->setPlaceholderText("Type the keyword to find");
  fIndex = new QListWidget(indexPane);
  indexLayout->addWidget(fFilter);
  indexLayout->addWidget(fIndex);
  fPanes->addTab(indexPane, "&Index");
  fBrowser = new QTextBrowser(split);
  fBrowser->setOpenLinks(true);
  fBrowser->setOpenExternalLinks(true);
  split->addWidget(fPanes);
  split->addWidget(fBrowser);
  split->setStretchFactor(1, 3);
  outer->addWidget(split, 1);
  resize(900, 640);

  connect(fBack, &QPushButton::clicked, fBrowser, &QTextBrowser::backward);
  connect(forward, &QPushButton::clicked, fBrowser, &QTextBrowser::forward);
  connect(fBrowser, &QTextBrowser::backwardAvailable, fBack, &QPushButton::setEnabled);
  connect(fBrowser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
  fBack->setEnabled(false);
  forward->setEnabled(false);
  connect(fHome, &QPushButton::clicked, this, [this] { ShowPage(fHomePage); });
  connect(fContents, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { ShowPage(item->data(0, kHelpPageRole).toString()); });
  connect(fContents, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { ShowPage(item->data(0, kHelpPageRole).toString()); });
  connect(fIndex, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { ShowPage(item->data(kHelpPageRole).toString()); });
  connect(fIndex, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ShowPage(item->data(kHelpPageRole).toString()); });
  connect(fFilter, &QLineEdit::textChanged, this, &THelpWindow::FilterIndex);
  connect(fFilter, &QLineEdit::returnPressed, this, [this] {
    for (int i = 0; i < fIndex->count(); ++i)
      if (!fIndex->item(i)->isHidden()) {
        ShowPage(fIndex->item(i)->data(kHelpPageRole).toString());
        return;
      }
  });

  LoadContents(contentsFile);
  LoadIndex(indexFile);
}

QString THelpWindow::Resolve(const QString& page) const {
  return QDir::isAbsolutePath(page) ? page : QDir(fDir).filePath(page);
}

void THelpWindow::LoadContents(const QString& file) {
  std::vector<QTreeWidgetItem*> parents;
  for (const THelpListLine& l : ReadHelpList(file)) {
    // parents holds the chain of items above the current line. A level that jumps ahead is capped:
    // after levels 0 and 1, a line at level 3 becomes level 2, a child of the level 1 item.
    // Cutting the chain to that length leaves the parent last.
    const int level = std::min<int>(l.level, static_cast<int>(parents.size()));
    parents.resize(level);
    auto* item = level ? new QTreeWidgetItem(parents.back()) : new QTreeWidgetItem(fContents);
    item->setText(0, l.text);
    item->setData(0, kHelpPageRole, l.page);
    parents.push_back(item);
  }
  fContents->expandAll();
}

void THelpWindow::LoadIndex(const QString& file) {
  for (const THelpListLine& l : ReadHelpList(file)) {
    auto* item = new QListWidgetItem(l.text, fIndex);
    item->setData(kHelpPageRole, l.page);
  }
  fIndex->sortItems();
}

void THelpWindow::FilterIndex(const QString& text) {
  bool first = true;
  for (int i = 0; i < fIndex->count(); ++i) {
    QListWidgetItem* item = fIndex->item(i);
    const bool shown = item->text().startsWith(text, Qt::CaseInsensitive) || text.isEmpty();
    item->setHidden(!shown);
    if (shown && first) {
      // Making the entry current only marks it; no page is loaded, since the window listens to
      // clicks and activation.
      fIndex->setCurrentItem(item);
      first = false;
    }
  }
}

bool THelpWindow::ShowPage(const QString& page, const QString& anchor) {
  QString file = page, fragment = anchor;
  // "a.html#x" is split before the file test, which would otherwise look for a file of that whole
  // name. An anchor passed by the caller wins over the one in the name.
  if (const qsizetype hash = page.indexOf('#'); hash >= 0) {
    file = page.left(hash);
    if (fragment.isEmpty()) fragment = page.mid(hash + 1);
  }
  const QString path = Resolve(file);
  if (!QFileInfo(path).isFile()) {
    fBrowser->setHtml("<p>The help page " + path.toHtmlEscaped() + " was not found.</p>");
    return false;
  }
  QUrl url = QUrl::fromLocalFile(path);
  if (!fragment.isEmpty()) url.setFragment(fragment);
  fBrowser->setSource(url);
  // A page opens at its top, or at the topic asked for.
  if (!fragment.isEmpty()) fBrowser->scrollToAnchor(fragment);
  else fBrowser->verticalScrollBar()->setValue(0);
  return true;
}

QString THelpWindow::CurrentPage() const { return fBrowser->source().toLocalFile(); }

QString THelpWindow::CurrentAnchor() const { return fBrowser->source().fragment(); }

THelpWindow* ShowHelpPage(QWidget* from, const std::string& page, const std::string& anchor) {
  const QString dir = QString::fromStdString(HelpDirectory());
  QDialog* dialog = from ? (qobject_cast<QDialog*>(from->window()) ? qobject_cast<QDialog*>(from->window())
                                                                     : DialogOf(from))
                         : nullptr;
  THelpWindow* w = nullptr;
  // A modal dialog blocks input to windows that are not its children, so the viewer it opens has
  // to be its child; the shared viewer would not react.
  if (dialog && dialog->isModal()) {
    for (THelpWindow* child : dialog->findChildren<THelpWindow*>(Qt::FindDirectChildrenOnly)) w = child;
  } else {
    w = HelpViewerShared();
  }
  if (!w) {
    // The shared window belongs to the program's main window (the first
    // window up from the asker that is no dialog), so that it closes with it.
    QWidget* owner = from ? from->window() : nullptr;
    while (owner && qobject_cast<QDialog*>(owner)) owner = owner->parentWidget() ? owner->parentWidget()->window() : nullptr;
    w = new THelpWindow(dialog && dialog->isModal() ? dialog : owner, HelpViewerCaption(), dir + "/contents.txt",
                        dir + "/index.txt", "kelvane.html", {});
    if (!dialog || !dialog->isModal()) HelpViewerShared() = w;
  }
  QString file = QString::fromStdString(page);
  if (!w->ShowPage(file, QString::fromStdString(anchor))) {
    // The message is read before the home page replaces it, then put at that page's top.
    // toPlainText has undone the escaping, so it is escaped again.
    const QString missing = w->Browser()->toPlainText();
    w->ShowPage("kelvane.html");
    QTextCursor at(w->Browser()->document());
    at.insertHtml("<p><i>" + missing.toHtmlEscaped() + "</i></p>");
    w->Browser()->verticalScrollBar()->setValue(0);
  }
  if (!w->isVisible()) {
    // Beside what asked for it, inside the screen, never over the owner's
    // menu bar at the screen's corner.
    const QWidget* near = from ? from->window() : nullptr;
    const QScreen* screen = near && near->screen() ? near->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    QPoint at = near ? near->frameGeometry().topLeft() + QPoint(60, 80) : area.center() - w->rect().center();
    // std::clamp needs an upper bound no lower than the lower one; the inner max keeps that true
    // when the window is wider than the screen. On an area 1024 wide from 0, right() is 1023, so a
    // window 900 wide starts at x 123 at most.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - w->width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - w->height())));
    w->move(at);
  }
  w->show();
  w->raise();
  w->activateWindow();
  HelpViewerLast() = w;
  return w;
}

THelpWindow* ShowContextHelp(QWidget* window, QWidget* focus) {
  QDialog* dialog = window ? (qobject_cast<QDialog*>(window) ? qobject_cast<QDialog*>(window) : DialogOf(window))
                           : nullptr;
  // A message box says what it has to say; its caption is the program's.
  if (qobject_cast<QMessageBox*>(dialog)) dialog = nullptr;
  if (!dialog) {
    // A program window answers with its own page; the frame and the
    // windows without a page, with the contents.
    std::string page = WindowPageOf(focus);
    if (page.empty()) page = "kelvane.html";
    return ShowHelpPage(focus ? focus : window, page);
  }
  std::string page = HelpPageForCaption(dialog->windowTitle().toStdString());
  if (page.empty()) page = "kelvane.html";
  else if (!QFileInfo::exists(QString::fromStdString(JoinPath(HelpDirectory(), page))))
    return ShowHelpPage(window, page);  // says which page is missing
  // The control's id names its place on the page.  The focus may sit in
  // an inner part of a control (the text field of a combo box), which has
  // no id of its own: the control around it has.
  std::string anchor;
  // Climbs from the focus to the first named widget. The loop ends before the dialog, so its own
  // name does not become an anchor, and names starting with "qt_" are passed over as Qt's inner
  // parts. Focus outside this dialog gives no anchor.
  if (focus && DialogOf(focus) == dialog)
    for (QWidget* w = focus; w && w != dialog; w = w->parentWidget())
      if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_")) {
        anchor = w->objectName().toStdString();
        break;
      }
  return ShowHelpPage(window, page, anchor);
}

THelpWindow* LastHelpWindow() { return HelpViewerLast(); }

void InstallContextHelp(const std::string& programName) {
  HelpViewerCaption() = QString::fromStdString(programName + " Help");
  static THelpEventFilter* filter = nullptr;
  // The caption is updated by each call, the filter installed once. Without an application object
  // nothing is installed, and a later call can still do it.
  if (filter || !qApp) return;
  filter = new THelpEventFilter(qApp);
  qApp->installEventFilter(filter);
}

}  // namespace kv
