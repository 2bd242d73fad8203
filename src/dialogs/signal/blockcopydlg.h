#pragma once
// Block Copy Waveforms: a stretch of the selected rows' waveforms, from a
// start to an end time, pasted one or more times in a row at a place-at
// time, inserted (later events move on) or laid over what is there.
//
// Each selected signal goes onto itself or onto another signal chosen as
// its destination; a selected clock goes onto itself, and only when its
// edges line up with the block: the place-at time at the same offset from
// a clock edge as the start time, and the block a whole number of periods.
// Times are typed in the display unit or in cycles of a controlling clock.
#include <QComboBox>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/misc/dialogbase.h"
#include "model/parameters/parmtypes.h"

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class TClock;
class TEditF;
class TEditInt;
class TSignal;
class TSignalObj;

// The distance from a to the nearest multiple of b.
double QORTimeMOD(double a, double b);

// The clock edge a time is measured from, and the time's offset from it.
double ReferenceEdgeTime(TClock& clock, double t);
double ClockOffset(TClock& clock, double t);
// The block end - start is a whole number (at least one) of periods.
bool PeriodFits(const TClock& clock, double start, double end);

struct TSignalPair {
  TSignal* Source = nullptr;
  TSignal* Destination = nullptr;
  std::string Text;  // the pair list's line, at most 53 characters

  // The source's name, a tab, then the destination's name for a signal or
  // the alignment status for a clock.
  void CreateListBoxDisplayString(double start, double end, double placeAt);
};

// The names of the diagram's plain signals (no clocks, buses or spacers),
// or of its clocks.
class TOnlySignalComboBox : public QComboBox {
 public:
  TOnlySignalComboBox(QWidget* parent, int id, int textLimit);
  void FillSignalCombo();
};

class TOnlyClockComboBox : public QComboBox {
 public:
  TOnlyClockComboBox(QWidget* parent, int id, int textLimit);
  void FillSignalCombo();
};

class TBlockCopyWaveformsDlg : public TDialogBase {
 public:
  explicit TBlockCopyWaveformsDlg(QWidget* parent);
  ~TBlockCopyWaveformsDlg() override;

  void SetupWindow();
  void CmOk() override { HandleCmOk(); }

  // --- handlers ---------------------------------------------------------------------------
  void HandleNewDestinationSelected();
  void HandleNewEditSignals();
  void HandleNewStartTime() { NewTime(Start, StartUnit, fStart); }
  void HandleNewEndTime() { NewTime(End, EndUnit, fEnd); }
  void HandleNewPlaceAtTime() { NewTime(PlaceAt, PlaceAtUnit, fPlaceAt); }
  void HandleNewControlingClockSelected();
  void HandleTimeUnits();
  void HandleClockcycleUnits();
  void HandleCmOk();
  void HandleHelp();

  // The copy itself; false when a clock's warning was cancelled.
  bool PerformBlockCopy(double start, double end, double placeAt, int copies);
  // A cycle count as text: the time it stands for and the unit label; true
  // on failure (the count goes past the drawing window's range).
  bool ComputeCycleTimeString(const std::string& text, double& time, std::string& label);

  double GetStart() const { return fStart; }
  double GetEnd() const { return fEnd; }
  double GetPlaceAt() const { return fPlaceAt; }
  bool InTimeUnits() const { return fTimeUnits; }
  TClock* ControllingClock() const { return fClock; }
  const std::vector<std::unique_ptr<TSignalPair>>& Pairs() const { return fPairs; }

  // --- controls ---------------------------------------------------------------------------
  TEditF* Start = nullptr;        // IDC_101
  TEditF* End = nullptr;          // IDC_102
  TEditF* PlaceAt = nullptr;      // IDC_103
  QLabel* StartUnit = nullptr;    // IDC_111
  QLabel* EndUnit = nullptr;      // IDC_112
  QLabel* PlaceAtUnit = nullptr;  // IDC_113
  TEditInt* Copies = nullptr;     // IDC_104
  QRadioButton* Insert = nullptr;       // IDC_121
  QRadioButton* Overwrite = nullptr;    // IDC_122
  QRadioButton* TimeUnits = nullptr;    // IDC_131
  QRadioButton* CycleUnits = nullptr;   // IDC_132
  TOnlyClockComboBox* ClockList = nullptr;          // IDC_141
  QLabel* SourceName = nullptr;                     // IDC_151
  TOnlySignalComboBox* DestinationList = nullptr;  // IDC_152
  QLabel* ClockDestination = nullptr;               // IDC_153
  QListWidget* PairList = nullptr;                  // IDC_161
  QPushButton* Help = nullptr;                      // IDC_9

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void SetSelectedClock();
  void InitializeTimes();
  void SetUnitsRadioButton(bool timeUnits);
  void SetToFromText(int index);
  void RefreshClocksStatus();
  void RefreshSignalPairsListBox();
  void ShowTime(TEditF* field, QLabel* unit, double time);
  void NewTime(TEditF* field, QLabel* unit, double& time);

  std::vector<TSignalObj*> fCandidates;  // destination rows, in diagram order
  std::vector<TClock*> fClocks;          // selected clocks, in selection order
  std::vector<std::unique_ptr<TSignalPair>> fPairs;
  TSignalPair* fCurrent = nullptr;
  TClock* fClock = nullptr;
  bool fTimeUnits = true;
  double fStart = 0.0, fEnd = 0.0, fPlaceAt = 0.0;
  bool fFilling = false;
};

// Runs the dialog on the active diagram's selected rows.
void CreateBlockCopyWaveformsDialog();
