#pragma once
// The Edit Pod Properties dialog: assigns the bits of the active diagram's
// plain signals to the pods of a pattern generator (the rows' "PODMAP").
//
// The left list shows every plain signal with its pod map; the right one the
// pods of the chosen signal.  Add, Delete and Map Empty change the pod maps
// at once (Cancel does not undo them); OK checks the whole assignment for
// signals whose pods do not match their width and for bits used twice, marks
// the offending signals with " *" and stays open while there is a problem.
// One modeless dialog serves the whole program.
#include <map>
#include <optional>
#include <string>

#include "app/controls/selfsizing.h"
#include "io/pods.h"

class QLabel;
class QListWidget;
class QPushButton;
class TEditInt;

class TEditPodDialog : public TSelfSizingDialog {
 public:
  enum : int {
    IDC_SIGNAL = 101,    // the chosen signal
    IDC_MESSAGE = 102,   // errors and warnings
    IDC_POD = 103,
    IDC_MSB = 104,
    IDC_LSB = 105,
    IDC_SIGPODS = 106,   // the pods of the chosen signal
    IDC_ALLSIGS = 107,   // every plain signal with its pod map
    IDC_ADD = 108,
    IDC_DELETE = 109,
    IDC_MAPEMPTY = 110,
  };
  // The error states OK sets.
  enum : int { kNoError = 0, kOverlap = 3, kWrongSize = 6 };

  explicit TEditPodDialog(QWidget* parent);
  ~TEditPodDialog() override;

  void SetupWindow() override;
  void ToDialog();
  void FromDialog() {}
  void FillSelPodList(const char* name);
  void FillAllPodList(const char* name);
  // The signal lines with the marks of that error kind, nothing else.
  void DisplayConflicts(int kind);

  void HandleSignalSelected();
  void HandlePodSelected();
  void HandleAddClicked();
  void HandleDeleteClicked();
  void HandleMapEmptyClicked();
  void CmOk();
  void CmCancel();
  void accept() override { CmOk(); }
  void reject() override { CmCancel(); }

  int GetErrorState() const { return fErrorState; }

  QLabel* SignalLabel = nullptr;
  QLabel* Message = nullptr;
  TEditInt* PodNumber = nullptr;
  TEditInt* PodMsb = nullptr;
  TEditInt* PodLsb = nullptr;
  QListWidget* SignalPods = nullptr;
  QListWidget* AllSignals = nullptr;
  QPushButton* AddButton = nullptr;
  QPushButton* DeleteButton = nullptr;
  QPushButton* MapEmptyButton = nullptr;

 private:
  // The label's name and the three fields into the current entry.
  void ReadCurrentEntry();
  void FillAllLines(int kind);
  void SetFields(int pod, int msb, int lsb);
  // The user changed the pod maps: the diagram has something to save.
  void Modified();
  // MapEmptySignalsToPods; marking the diagram modified when it mapped any,
  // unless it is the dialog's own proposal for the unmapped signals.
  bool MapEmpty(int pod, int bit, bool byUser = true);

  // The rows' pod maps as the dialog found them (absent: no PODMAP at all),
  // so that a close without any edit of the user leaves the diagram as it was.
  void KeepMapsAtOpen();
  bool MapsChangedSinceOpen() const;
  void RestoreMapsAtOpen();

  std::string fEntryName;
  TPod fEntryPod;
  int fErrorState = kNoError;
  std::map<const TSignalObj*, std::optional<std::string>> fMapsAtOpen;
  bool fUserEdited = false;
};

// The one pod dialog of the program (null before InitEditPodDlg and after
// RemoveEditPodDlg).
extern TEditPodDialog* gEditPodDialog;
void InitEditPodDlg(QWidget* mainWindow);
// Shows the dialog (filled from the active diagram) or brings it to the top.
void CreateEditPodDlg(QWidget* parent);
// Closes it as Cancel does (the diagram was cleared).
void CancelEditPodDlg();
void RemoveEditPodDlg();
// A modal instance of its own.
void ExecuteEditPodDlg(QWidget* parent, int resource);
