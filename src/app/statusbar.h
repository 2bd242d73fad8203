#pragma once
// The status bar of the main frame: a message pane (menu help, short
// messages, the progress of a file being read) and the simulator's run
// state as a text on a coloured background.  Everything reaches it through
// GetStatusBar().
#include <QLabel>
#include <QStatusBar>
#include <functional>

#include "core/mystring.h"

class TMyMDIFrame;

class ITimingStatusBar {
 public:
  virtual ~ITimingStatusBar();
  virtual void ShowMessage(int resourceId) = 0;
  virtual void ShowMessage(const TMyString& text) = 0;
  virtual void ShowFileReadMessage(const TMyString& fileName, long line, int signalCount, int parms) = 0;
  virtual void UpdateSimulationState(const char* text, int red, int green, int blue) = 0;
  virtual void Restore() = 0;
  virtual void Enable(bool enable) = 0;
  virtual bool IsEnabled() = 0;
};

class TTimingStatusBar : public ITimingStatusBar {
 public:
  // The string resources: the text of an id, or null when it has none.
  using TStringLoader = std::function<const char*(int id)>;

  TTimingStatusBar(TMyMDIFrame& frame, bool enabled, TStringLoader strings);
  // The bar's widgets belong to the frame.
  ~TTimingStatusBar() override;

  void ShowMessage(int resourceId) override;
  void ShowMessage(const TMyString& text) override;
  void ShowFileReadMessage(const TMyString& fileName, long line, int signalCount, int parms) override;
  void UpdateSimulationState(const char* text, int red, int green, int blue) override;
  void Restore() override;
  void Enable(bool enable) override { fEnabled = enable; }
  bool IsEnabled() override { return fEnabled; }

  QStatusBar* Bar() const { return fBar; }
  QLabel* MessagePane() const { return fMessage; }
  QLabel* StatePane() const { return fState; }
  // How often a string resource was loaded (tests).
  int Loads() const { return fLoads; }

 private:
  TMyMDIFrame& fFrame;
  TStringLoader fStrings;
  bool fEnabled;
  int fLastId = -1;
  int fLoads = 0;
  QStatusBar* fBar;
  QLabel* fMessage;
  QLabel* fState;
};

// Makes the status bar of the frame (once).
void CreateStatusBar(TMyMDIFrame* frame, bool enabled);
ITimingStatusBar* GetStatusBar();
// Deletes the status bar object (the application's destructor).
void DeleteStatusBar();
