#pragma once
// The docking harbor along the top of the main frame: eight control bars
// whose buttons send the menu commands' ids, and the harbor's own controls
// (the simulation console, the simulate-what, language and view boxes, the
// continuous-simulation and simulate-diagram buttons).  The buttons' enabled
// states follow the simulator's run state and the comparison state through
// the functions below, never the menu enablers.
#include <QAction>
#include <QComboBox>
#include <QObject>
#include <QPushButton>
#include <map>
#include <string>
#include <vector>

#include "app/controls/histctl.h"

class QToolBar;
class TMyMDIFrame;

// A command button whose enabled state only the harbor's functions set.
class TMyButtonGadget : public QAction {
 public:
  TMyButtonGadget(QObject* parent, int bitmapId, int commandId, const char* name);
  int GetCommandId() const { return fCommandId; }
  int GetBitmapId() const { return fBitmapId; }

 private:
  int fBitmapId;
  int fCommandId;
};

// A drop-down list bound to one of the application's named properties.
class TPropComboBox : public QComboBox {
 public:
  TPropComboBox(QWidget* parent, int id, int width, const char* property, const char* hint);
  const char* Property() const { return fProperty; }
  virtual void UpdateBecauseSelectionChanged();
  // Selects the item that begins with the property's value.
  void DataChanged();
  void SelectionChanged() { UpdateBecauseSelectionChanged(); }

 protected:
  // The selected item's whole text (names may be longer than any buffer).
  std::string SelectedText() const;

 private:
  const char* fProperty;
  const char* fHint;
};

class TLanguageComboBox : public TPropComboBox {
 public:
  using TPropComboBox::TPropComboBox;
  void UpdateBecauseSelectionChanged() override;
};

class TViewComboBox : public TPropComboBox {
 public:
  using TPropComboBox::TPropComboBox;
  void UpdateBecauseSelectionChanged() override;
};

class TContinuousSimButton : public QPushButton {
 public:
  explicit TContinuousSimButton(QWidget* parent);
  void CmContinuousSim();
  void EvMouseMove();

 protected:
  void mouseMoveEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
};

class TSimulateDiagramHarborButton : public QPushButton {
 public:
  explicit TSimulateDiagramHarborButton(QWidget* parent);
  void CmSimulateDiagram();
  void EvMouseMove();

 protected:
  void mouseMoveEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
};

// The simulation console: Enter hands the typed statement to the simulator
// back end and keeps it in the "Console History" list.
class THistoryBox : public THistoryControl {
 public:
  THistoryBox(QWidget* parent, THistoryList* list);
  const char* AddNoDup(const char* text) override;
  // The console command of the Enter key.
  void RunConsoleCommand();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};

class TTimingHarbor : public QObject {
 public:
  explicit TTimingHarbor(TMyMDIFrame& frame);
  ~TTimingHarbor() override;

  enum Bar { kTestBench, kSimulation, kConsole, kCompare, kFile, kZoom, kView, kSimDiagram, kBarCount };
  QToolBar* GetBar(Bar b) const { return fBars[b]; }
  // The button of a gadget name, or null.
  TMyButtonGadget* Button(const char* name) const;
  const std::vector<TMyButtonGadget*>& Buttons() const { return fButtons; }

  void SetupWindow();
  void AddAllDockables();
  void RefreshControlVisibilities() {}
  void SetupTermEdit();
  void SetupLanguageBox();
  void SetupSimWhat();
  bool IsVisible(Bar b) const;

  THistoryBox* Console = nullptr;
  TPropComboBox* SimWhatBox = nullptr;
  TLanguageComboBox* LanguageBox = nullptr;
  TViewComboBox* ViewBox = nullptr;
  TContinuousSimButton* ContinuousSimButton = nullptr;
  TSimulateDiagramHarborButton* SimulateDiagramButton = nullptr;

 private:
  void NewSpecializedGadgets();
  void AddAllButtons();
  void Dock(Bar b);
  TMyMDIFrame& fFrame;
  QToolBar* fBars[kBarCount] = {};
  std::vector<TMyButtonGadget*> fButtons;
  std::map<std::string, QAction*> fControlActions;
};

extern TTimingHarbor* gHarbor;

void CreateHarborToolBar(TMyMDIFrame* frame);
void SetupHarborGadgets();
void AddAllHarborControls();
void HarborCmToolBar(bool show);
void HarborCmShowDiagramBar();
bool DiagramBarIsVisible();
void HarborSetEnablesBasedOnRunState(int runState);
void HarborSetEnablesBasedOnCompare(bool compareActive);
void HarborSetLanguageBox();
const char* GetContinuousSimButtonCaption();
void HarborUpdateContinuousSimulationButton();
void ToggleContinuousSimulationState();
void RefreshHarborControls();

// The application properties behind the boxes.
const char* GetSimWhatString();
void SetSimWhatString(const char* text);
// "Verilog" when the property is empty or absent.
const char* GetLanguageString();
void SetLanguageString(const char* text);
void RefreshViewBox();
