#pragma once
// The splash window: at start-up (without arguments on the command line)
// it shows for two seconds after its last paint, or until a click or
// Enter; as the about box it stays until a click or Enter.  One window at
// a time: Help About while one is open does nothing.
#include <QBasicTimer>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

class TTimingApp;

extern int SPLASH_WIDTH;
extern int SPLASH_HEIGHT;

class TSplashWnd : public QWidget {
 public:
  TSplashWnd(QWidget* parent, const char* title, bool about);
  ~TSplashWnd() override;

  bool IsAbout() const { return fAbout; }
  int TimerId() const { return fTimer.isActive() ? fTimer.timerId() : 0; }

  void OkClicked();
  void EvTimer();
  void EvKeyDown(int key);
  void Paint(QPainter& p);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  // A close request from the window manager leaves the window open.
  void closeEvent(QCloseEvent* e) override;

 private:
  void CloseNow();
  bool fAbout;
  bool fClosing = false;
  QBasicTimer fTimer;
};

void MakeSplashScreen(TTimingApp* app);
void MakeHelpAboutSplashScreen();
TSplashWnd* GetSplashWnd();
// A closed window is deleted only once the program's own event loop runs
// again with no box open; this deletes the ones still waiting, for the end
// of the program, when no loop runs any more.
void DeleteClosedSplashes();
void SetSplashHeight();
// The two pictures of the window: 200 the background (300 by 480), 202 the
// product picture (300 by 89); a null pixmap for any other id.
QPixmap LoadSplashBitmap(int id);
// The program's icon: a clock on the splash's blue.
QIcon AppIcon();
