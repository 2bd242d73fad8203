#include "app/splash.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimerEvent>
#include <vector>

#include "app/app.h"
#include "app/mainframe.h"
#include "options/options.h"

int SPLASH_WIDTH = 600;
int SPLASH_HEIGHT = 0;

namespace {
TSplashWnd* SplashWndPtr = nullptr;

// Closed windows wait here until the program is back in its own event loop
// with no box or dialog open: a box's loop may have been started by a frame
// that still uses a window, and a window deleted under it takes the box's
// frames down with it.
std::vector<QPointer<TSplashWnd>>& ClosedSplashes() {
  static std::vector<QPointer<TSplashWnd>> closed;
  return closed;
}
QMetaObject::Connection ClosedSplashWatch;

bool InOwnEventLoop() {
  const int level = QThread::currentThread()->loopLevel();
  return level == 1 && !QApplication::activeModalWidget();
}

// A deferred deletion asked for here runs only when control is back in this
// loop, never inside a loop opened later from the same frame.
void DeleteClosedSplashesLater() {
  for (const QPointer<TSplashWnd>& w : ClosedSplashes())
    if (w) w->deleteLater();
  ClosedSplashes().clear();
  QObject::disconnect(ClosedSplashWatch);
  ClosedSplashWatch = {};
}

void RetireSplash(TSplashWnd* w) {
  ClosedSplashes().emplace_back(w);
  if (InOwnEventLoop()) {
    DeleteClosedSplashesLater();
    return;
  }
  // Inside a box's loop, or before the program's loop started: looked at
  // again each time a loop waits for events.
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (!dispatcher || ClosedSplashWatch) return;
  ClosedSplashWatch = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] {
    if (InOwnEventLoop()) DeleteClosedSplashesLater();
  });
}

// A row of waveforms, as the program draws them, for the pictures.
void DrawWave(QPainter& p, int y, int h, int period, int phase, const QColor& c) {
  p.setPen(QPen(c, 2));
  QPainterPath path;
  bool high = false;
  int x = -phase;
  path.moveTo(0, y + h);
  while (x < SPLASH_WIDTH + period) {
    int next = x + period / 2;
    path.lineTo(x, high ? y : y + h);
    high = !high;
    path.lineTo(x + 2, high ? y : y + h);
    x = next;
  }
  p.drawPath(path);
}

void DrawBus(QPainter& p, int y, int h, int width, const QColor& c) {
  p.setPen(QPen(c, 1.5));
  for (int x = 10; x < SPLASH_WIDTH; x += width) {
    QPolygonF cell;
    cell << QPointF(x, y + h / 2.0) << QPointF(x + 4, y) << QPointF(x + width - 4, y)
         << QPointF(x + width, y + h / 2.0) << QPointF(x + width - 4, y + h) << QPointF(x + 4, y + h);
    p.drawPolygon(cell);
  }
}
}  // namespace

void SetSplashHeight() {
  SPLASH_WIDTH = 300;
  SPLASH_HEIGHT = 480;
}

QPixmap LoadSplashBitmap(int id) {
  if (id == 200) {
    QPixmap pm(300, 480);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 480);
    g.setColorAt(0, QColor(18, 32, 64));
    g.setColorAt(1, QColor(40, 72, 120));
    p.fillRect(pm.rect(), g);
    QColor faint(120, 170, 230, 90);
    p.setPen(QPen(QColor(255, 255, 255, 25), 1, Qt::DotLine));
    for (int x = 20; x < 300; x += 40) p.drawLine(x, 0, x, 480);
    DrawWave(p, 40, 22, 40, 0, faint);
    DrawWave(p, 90, 22, 80, 20, faint);
    DrawBus(p, 140, 22, 70, faint);
    DrawWave(p, 320, 22, 40, 10, faint);
    DrawBus(p, 370, 22, 55, faint);
    DrawWave(p, 400, 22, 120, 30, faint);
    // A light foot, on which the about box's red hint stays readable.
    p.fillRect(0, 440, 300, 40, QColor(226, 230, 238));
    p.setPen(QPen(QColor(18, 32, 64), 2));
    p.drawLine(0, 441, 300, 441);
    return pm;
  }
  if (id == 202) {
    QPixmap pm(300, 89);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 300, 0);
    g.setColorAt(0, QColor(236, 240, 246));
    g.setColorAt(1, QColor(200, 212, 230));
    p.fillRect(pm.rect(), g);
    p.setPen(QPen(QColor(18, 32, 64), 2));
    p.drawLine(0, 1, 300, 1);
    p.drawLine(0, 87, 300, 87);
    QFont f("Liberation Serif");
    f.setPixelSize(30);
    f.setBold(true);
    f.setItalic(true);
    p.setFont(f);
    p.setPen(QColor(18, 32, 64));
    // The band from 52 to 70 stays free for the version line drawn over it.
    p.drawText(QRect(0, 6, 300, 44), Qt::AlignCenter, GetAppName());
    DrawWave(p, 73, 9, 24, 0, QColor(0, 110, 60));
    return pm;
  }
  return QPixmap();
}

QIcon AppIcon() {
  QPixmap pm(32, 32);
  pm.fill(QColor(18, 32, 64));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(120, 200, 255), 2.5));
  const QPointF clock[] = {{2, 22}, {8, 22}, {8, 9}, {16, 9}, {16, 22}, {24, 22}, {24, 9}, {30, 9}};
  p.drawPolyline(clock, 8);
  return QIcon(pm);
}

TSplashWnd::TSplashWnd(QWidget* parent, const char* title, bool about)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), fAbout(about) {
  setObjectName("SplashWndClass");
  setWindowTitle(QString::fromUtf8(title));
  SetSplashHeight();
  QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
  // Not centred for this height: the top edge is 200 above the middle.
  move(screen.width() / 2 - SPLASH_WIDTH / 2, screen.height() / 2 - 200);
  setFixedSize(SPLASH_WIDTH, SPLASH_HEIGHT);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(pal);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_DeleteOnClose, false);
}

TSplashWnd::~TSplashWnd() {
  if (SplashWndPtr == this) SplashWndPtr = nullptr;
}

void TSplashWnd::Paint(QPainter& p) {
  QPixmap back = LoadSplashBitmap(200);
  if (!back.isNull()) p.drawPixmap(0, 0, SPLASH_WIDTH, SPLASH_HEIGHT, back);
  QPixmap product = LoadSplashBitmap(202);
  if (!product.isNull()) p.drawPixmap(0, 195, SPLASH_WIDTH, 89, product);

  QFont f("Arial");
  f.setPixelSize(8 * logicalDpiY() / 72);
  f.setWeight(QFont::Black);
  p.setFont(f);
  QFontMetrics fm(f);
  QString version = QString("VERSION ") + VERSIONNUM;
  p.setPen(Qt::black);
  // Text is placed by the top of its cell, as the window always placed it.
  p.drawText((SPLASH_WIDTH - fm.horizontalAdvance(version) - 3) / 2, 250 + fm.ascent(), version);
  if (fAbout) {
    QString hint = "Click to close";
    p.setPen(QColor(255, 0, 0));
    p.drawText((SPLASH_WIDTH - fm.horizontalAdvance(hint) - 5) / 2, SPLASH_HEIGHT - 27 + fm.ascent(), hint);
  }
}

void TSplashWnd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  Paint(p);
  // Each paint of the start-up splash starts its two seconds anew.
  if (!fAbout && !fClosing) fTimer.start(2000, this);
}

void TSplashWnd::timerEvent(QTimerEvent* e) {
  if (e->timerId() == fTimer.timerId()) EvTimer();
}

void TSplashWnd::EvTimer() {
  fTimer.stop();
  CloseNow();
}

void TSplashWnd::OkClicked() {
  fTimer.stop();
  CloseNow();
}

void TSplashWnd::CloseNow() {
  fClosing = true;
  hide();
  if (SplashWndPtr == this) SplashWndPtr = nullptr;
  RetireSplash(this);
}

void TSplashWnd::mousePressEvent(QMouseEvent*) { OkClicked(); }

void TSplashWnd::EvKeyDown(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) OkClicked();
}

void TSplashWnd::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
    EvKeyDown(e->key());
  else
    QWidget::keyPressEvent(e);
}

void TSplashWnd::closeEvent(QCloseEvent* e) {
  if (fClosing)
    e->accept();
  else
    e->ignore();
}

void MakeSplashScreen(TTimingApp*) {
  if (SplashWndPtr) return;
  SplashWndPtr = new TSplashWnd(gMainWindow, "", false);
  SplashWndPtr->show();
  SplashWndPtr->raise();
  SplashWndPtr->repaint();
}

void MakeHelpAboutSplashScreen() {
  if (SplashWndPtr) return;
  SplashWndPtr = new TSplashWnd(nullptr, "", true);
  SplashWndPtr->show();
  SplashWndPtr->raise();
  SplashWndPtr->activateWindow();
  SplashWndPtr->setFocus();
}

TSplashWnd* GetSplashWnd() { return SplashWndPtr; }

void DeleteClosedSplashes() {
  QObject::disconnect(ClosedSplashWatch);
  ClosedSplashWatch = {};
  std::vector<QPointer<TSplashWnd>> closed;
  closed.swap(ClosedSplashes());
  for (const QPointer<TSplashWnd>& w : closed) delete w.data();
}
