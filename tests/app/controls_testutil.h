#pragma once
// Helpers of the control tests: key scripts sent as real key events, and
// pictures written to bin/test-output for a person to look at.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>

#include "platform/dirs.h"
#include "support/testutil.h"

namespace kvctl {

// Sends a script of keys to w: plain characters as typed, and in angle
// brackets <BS> <DEL> <LEFT> <RIGHT> <HOME> <END> <ENTER> <TAB> <ESC>
// <UP> <DOWN> <PGUP> <PGDN> <F3> <S-INS>, and <^X> for Ctrl+X.
inline void Type(QWidget* w, const std::string& script) {
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '<' || script.find('>', i) == std::string::npos || i + 1 == script.find('>', i)) {
      QTest::keyClick(w, script[i]);
      continue;
    }
    const std::size_t end = script.find('>', i);
    const std::string k = script.substr(i + 1, end - i - 1);
    i = end;
    if (k.size() == 2 && k[0] == '^') {
      QTest::keyClick(w, static_cast<Qt::Key>(Qt::Key_A + (k[1] - 'A')), Qt::ControlModifier);
      continue;
    }
    struct {
      const char* name;
      Qt::Key key;
      Qt::KeyboardModifiers mods;
    } const keys[] = {{"BS", Qt::Key_Backspace, {}},   {"DEL", Qt::Key_Delete, {}},  {"LEFT", Qt::Key_Left, {}},
                      {"RIGHT", Qt::Key_Right, {}},    {"HOME", Qt::Key_Home, {}},   {"END", Qt::Key_End, {}},
                      {"ENTER", Qt::Key_Return, {}},   {"TAB", Qt::Key_Tab, {}},     {"ESC", Qt::Key_Escape, {}},
                      {"UP", Qt::Key_Up, {}},          {"DOWN", Qt::Key_Down, {}},   {"PGUP", Qt::Key_PageUp, {}},
                      {"PGDN", Qt::Key_PageDown, {}},  {"F3", Qt::Key_F3, {}},
                      {"S-INS", Qt::Key_Insert, Qt::ShiftModifier}};
    bool sent = false;
    for (const auto& e : keys) {
      if (k != e.name) continue;
      QTest::keyClick(w, e.key, e.mods);
      sent = true;
    }
    if (!sent) ADD_FAILURE() << "unknown key <" << k << "> in a test script";
  }
}

inline QString OutputDir() {
  const QString dir = QString::fromStdString(kvtest::OutputDir());
  QDir().mkpath(dir);
  return dir;
}

// Writes the widget's picture as test-output/<name>.png and answers it.
inline QImage Grab(QWidget* w, const char* name) {
  const QImage img = w->grab().toImage();
  img.save(OutputDir() + "/" + name + ".png");
  return img;
}

}  // namespace kvctl
