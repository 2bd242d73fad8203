#pragma once
// What every dialog's help must do, checked the way a user meets it: F1
// opens the dialog's page, which names the dialog; F1 on a control opens
// it at that control; every Help button answers as F1 does; and the page
// has a place (an anchor) for every control the focus can reach.
//
// KELVANE_HELP_SHOTS=<dir> saves each dialog's picture there under its
// page's name (how the pages' pictures are made); KELVANE_HELP_CONTROLS=<file>
// appends each dialog's controls to that file (caption, page, id, kind,
// the text or label beside it), the list a page's writer works from.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVariant>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QTextBrowser>
#include <QTextStream>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/dirs.h"
#include "platform/qt/helpviewer.h"

namespace helpcheck {

// Opening a file makes its folder the working directory; a test that goes
// into a folder of its own puts the working directory back at its end.
struct TKeepWorkingDir {
  std::filesystem::path dir = std::filesystem::current_path();
  ~TKeepWorkingDir() { std::filesystem::current_path(dir); }
};

inline std::string ReadPage(const std::string& page) {
  QFile f(QString::fromStdString(kv::HelpDirectory() + "/" + page));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).toStdString();
}

inline bool OwnedBy(QWidget* w, QDialog& d) {
  for (QWidget* p = w; p; p = p->parentWidget()) {
    if (p == &d) return true;
    if (p->isWindow()) return false;
  }
  return false;
}

// The controls F1 can be asked on: those the focus reaches (by the Tab key,
// the arrow keys within a group or a click) that carry the dialog's id for
// them (Qt's own inner widgets have none, or a "qt_" one).
inline std::vector<QWidget*> Controls(QDialog& d) {
  std::vector<QWidget*> out;
  for (QWidget* w : d.findChildren<QWidget*>()) {
    const QString id = w->objectName();
    if (id.isEmpty() || id.startsWith("qt_") || w->focusPolicy() == Qt::NoFocus || !OwnedBy(w, d)) continue;
    if (qobject_cast<QDialog*>(w)) continue;
    out.push_back(w);
  }
  return out;
}

// The words a user sees for a control: its own text, or the label nearest
// to its left on its line, or above it.
inline QString LabelOf(QDialog& d, QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) return b->text().remove('&');
  const QRect r(w->mapTo(&d, QPoint(0, 0)), w->size());
  QLabel* best = nullptr;
  int bestDistance = 1 << 30;
  for (QLabel* l : d.findChildren<QLabel*>()) {
    if (l->buddy() == w) return l->text().remove('&');
    if (l->text().isEmpty() || !OwnedBy(l, d)) continue;
    const QRect lr(l->mapTo(&d, QPoint(0, 0)), l->size());
    int distance = 1 << 30;
    if (lr.center().y() >= r.top() - 2 && lr.center().y() <= r.bottom() + 2 && lr.right() <= r.left() + 4)
      distance = r.left() - lr.right();
    else if (lr.bottom() <= r.top() + 2 && lr.left() < r.right() && lr.right() > r.left())
      distance = 1000 + r.top() - lr.bottom();
    if (distance < bestDistance) bestDistance = distance, best = l;
  }
  if (best) return best->text().remove('&');
  for (QWidget* p = w->parentWidget(); p && p != &d; p = p->parentWidget())
    if (auto* g = qobject_cast<QGroupBox*>(p)) return g->title().remove('&');
  return {};
}

// A picture for the pages shows the paths of an installed program and of a
// user's own folder, not those of the build tree and the test's scratch
// folder: the fields are given those paths for the moment of the picture.
inline void ShowUsersPaths(QDialog& d, bool back) {
  static const QString program = QDir::cleanPath(QString::fromStdString(kv::ProgramDir()));
  static const QRegularExpression scratch(QString::fromStdString(std::filesystem::temp_directory_path().string()) +
                                          "/kvtest\\.[A-Za-z0-9]+");
  auto swap = [&](auto* w) {
    if (back) {
      if (w->property("kvShotText").isValid()) w->setText(w->property("kvShotText").toString());
      w->setProperty("kvShotText", QVariant());
      return;
    }
    QString text = w->text();
    text.replace(program, "/usr/share/kelvane").replace(scratch, "/home/ann/designs");
    if (text == w->text()) return;
    w->setProperty("kvShotText", w->text());
    w->setText(text);
    if constexpr (std::is_same_v<decltype(w), QLineEdit*>) w->setCursorPosition(0);
  };
  for (QLineEdit* e : d.findChildren<QLineEdit*>()) swap(e);
  for (QLabel* l : d.findChildren<QLabel*>()) swap(l);
}

inline void SaveShot(QDialog& d, const std::string& page) {
  const char* dir = std::getenv("KELVANE_HELP_SHOTS");
  if (!dir || page.size() <= 5) return;
  ShowUsersPaths(d, false);
  d.grab().save(QString::fromStdString(std::string(dir) + "/" + page.substr(0, page.size() - 5) + ".png"));
  ShowUsersPaths(d, true);
}

inline void ListControls(QDialog& d, const std::string& page) {
  const char* file = std::getenv("KELVANE_HELP_CONTROLS");
  if (!file) return;
  QFile f(file);
  if (!f.open(QIODevice::Append | QIODevice::Text)) return;
  QTextStream out(&f);
  out << "== " << d.windowTitle() << " | " << QString::fromStdString(page) << "\n";
  for (QWidget* w : Controls(d))
    out << w->objectName() << " | " << w->metaObject()->className() << " | " << LabelOf(d, w).simplified() << " | "
        << w->toolTip().simplified() << "\n";
}

// Everything wrong with the help of the open dialog d; empty when none.
// Leaves no help window open.
inline std::string CheckDialog(QDialog& d) {
  const std::string caption = d.windowTitle().toStdString();
  const std::string page = kv::HelpPageForCaption(caption);
  SaveShot(d, page);
  ListControls(d, page);
  std::string failures;
  const QString name = d.windowTitle().section(" - ", 0, 0).section(" (", 0, 0);
  auto check = [&](const char* how, const QString& anchor) {
    kv::THelpWindow* w = kv::LastHelpWindow();
    std::string why;
    if (!w || !w->isVisible()) why = "no help window";
    else if (!w->CurrentPage().endsWith(QString::fromStdString("/" + page))) why = "opened " + w->CurrentPage().toStdString();
    else if (!w->Browser()->toPlainText().contains(name)) why = "the page does not name the dialog";
    else if (w->CurrentAnchor() != anchor) why = "at #" + w->CurrentAnchor().toStdString() + ", not #" + anchor.toStdString();
    if (!why.empty()) failures += std::string(how) + ": " + why + "; ";
    if (w) w->close();
    QApplication::processEvents();
  };
  // F1 with the focus on the dialog itself, then on its first control that
  // can take it.
  d.activateWindow();
  d.setFocus();
  QTest::keyClick(&d, Qt::Key_F1);
  check("F1", {});
  const std::string text = ReadPage(page);
  std::string missing;
  bool asked = false;
  for (QWidget* c : Controls(d)) {
    if (text.find("name=\"" + c->objectName().toStdString() + "\"") == std::string::npos)
      missing += c->objectName().toStdString() + " (" + LabelOf(d, c).toStdString() + ") ";
    if (asked || !c->isVisibleTo(&d) || !c->isEnabled()) continue;
    c->setFocus();
    if (QApplication::focusWidget() != c) continue;
    asked = true;
    QTest::keyClick(c, Qt::Key_F1);
    check("F1 on a control", c->objectName());
  }
  if (!missing.empty()) failures += "no anchor for " + missing + "; ";
  for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
    if (b->text().remove('&') != "Help" || !b->isVisible() || !OwnedBy(b, d)) continue;
    QTest::mouseClick(b, Qt::LeftButton);
    check("Help button", {});
  }
  return failures;
}

}  // namespace helpcheck
