#include "app/statusbar.h"

#include <QFontMetrics>
#include <string>

#include "app/commands.h"
#include "app/mainframe.h"
#include "platform/qt/qtplatform.h"

namespace {
TTimingStatusBar* gStatusBar = nullptr;
}

ITimingStatusBar::~ITimingStatusBar() = default;

TTimingStatusBar::TTimingStatusBar(TMyMDIFrame& frame, bool enabled, TStringLoader strings)
    : fFrame(frame), fStrings(std::move(strings)), fEnabled(enabled) {
  fBar = frame.statusBar();
  fBar->setObjectName("IDC_STATUSBAR");
  fBar->setSizeGripEnabled(true);
  QFont font = fBar->font();
  font.setPointSize(10);
  font.setBold(false);
  font.setItalic(false);
  fBar->setFont(font);
  QFontMetrics fm(font);
  fMessage = new QLabel;
  fMessage->setObjectName("IDC_STATUSMESSAGE");
  fMessage->setFrameShape(QFrame::Panel);
  fMessage->setFrameShadow(QFrame::Sunken);
  fMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  fMessage->setMinimumWidth(fm.averageCharWidth() * 15);
  fBar->addWidget(fMessage, 1);
  fState = new QLabel("Simulation Inactive");
  fState->setObjectName("IDC_SIMULATIONSTATE");
  fState->setFrameShape(QFrame::Panel);
  fState->setFrameShadow(QFrame::Sunken);
  fState->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  fState->setAutoFillBackground(true);
  // Room for ten characters at least, and for the longest state text.
  fState->setMinimumWidth(std::max(fm.averageCharWidth() * 10, fm.horizontalAdvance(" Simulation Stopped") + 12));
  fBar->addPermanentWidget(fState);
}

TTimingStatusBar::~TTimingStatusBar() = default;

void TTimingStatusBar::ShowMessage(int resourceId) {
  if (!fEnabled || resourceId == fLastId) return;
  fLastId = resourceId;
  ++fLoads;
  const char* text = fStrings ? fStrings(resourceId) : nullptr;
  if (!text) {
    Restore();
    return;
  }
  std::string s(text);
  s = s.substr(0, 255);
  // The part after a newline is the button's short hint, not the bar's.
  if (auto nl = s.find('\n'); nl != std::string::npos) s.erase(nl);
  fMessage->setText(kv::ToQt(s.c_str()));
}

void TTimingStatusBar::ShowMessage(const TMyString& text) {
  if (!fEnabled) return;
  fMessage->setText(kv::ToQt(text));
}

void TTimingStatusBar::ShowFileReadMessage(const TMyString& fileName, long line, int signalCount, int parms) {
  std::string s = "Reading File " + std::string(static_cast<const char*>(fileName)) + ": Line " +
                  std::to_string(line) + ", Signal " + std::to_string(signalCount) + ", Parameter " +
                  std::to_string(parms);
  fMessage->setText(kv::ToQt(s.c_str()));
  // Reading a file keeps the event loop from painting: paint now.
  if (fBar->isVisible()) fBar->repaint();
}

void TTimingStatusBar::UpdateSimulationState(const char* text, int red, int green, int blue) {
  fState->setText(kv::ToQt(text));
  QPalette pal = fBar->palette();
  if (!(red == 255 && green == 255 && blue == 255)) pal.setColor(QPalette::Window, QColor(red, green, blue));
  fState->setPalette(pal);
  if (fBar->isVisible()) fBar->repaint();
}

void TTimingStatusBar::Restore() {
  if (fMessage->text().isEmpty()) return;
  fLastId = -1;
  fMessage->setText("");
}

void CreateStatusBar(TMyMDIFrame* frame, bool enabled) {
  if (gStatusBar || !frame) return;
  gStatusBar = new TTimingStatusBar(*frame, enabled, [](int id) { return CommandHint(id); });
}

ITimingStatusBar* GetStatusBar() { return gStatusBar; }

void DeleteStatusBar() {
  delete gStatusBar;
  gStatusBar = nullptr;
}
