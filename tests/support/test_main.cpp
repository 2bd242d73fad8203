// The main of every test binary.  Each run gets its own settings folder, so no
// test ever reads or writes the user's kelvane.ini, and message boxes never
// wait for a click.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef KV_TEST_WITH_QT
#include <QApplication>
#include "platform/qt/qtdc.h"
#endif

int main(int argc, char** argv) {
  std::string home = std::filesystem::temp_directory_path().string() + "/kvhome.XXXXXX";
  if (!::mkdtemp(home.data())) return 2;
  ::setenv("KELVANE_HOME", home.c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Honour LC_ALL from the environment, as the program does through Qt: the
  // tests also run under de_DE.UTF-8 to show numbers do not follow it.
  std::setlocale(LC_ALL, "");
  ::testing::InitGoogleTest(&argc, argv);
#ifdef KV_TEST_WITH_QT
  QApplication app(argc, argv);
  // Keep the locale of the environment for LC_ALL minus numbers, as the program does,
  // but leave the message boxes headless: tests never wait for a click.
  std::setlocale(LC_NUMERIC, "C");
  // Text is measured with the real fonts, as in the program.
  kv::qt::InstallQtDC();
#endif
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  return rc;
}
