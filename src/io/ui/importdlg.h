#pragma once
// The import waveform dialog: the scope tree of a VCD, fast-binary or SPICE
// file as an indented tree, the signals chosen so far, and the import time
// range of the active diagram.  Load puts the chosen signals into the
// diagram and keeps the dialog open; OK loads, closes and frees the loader;
// Cancel frees the loader (rows already loaded stay).
//
// One dialog serves the whole program: InitImportWaveformDlg makes it at
// start-up, CreateImportWaveformDlg shows it for a loader, OK and Cancel
// hide it, RemoveImportWaveformDlg destroys it at the end.  A loader that
// comes while the dialog is still open on another one cancels that one
// first, so no dialog ever mixes the tree of one file with another loader.
#include <functional>

#include "dialogs/misc/dialogbase.h"
#include "io/import/signalloader.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TSftTree;

class TImportWaveformDlg : public TDialogBase {
 public:
  enum : int {
    IDC_SIGNAL_TREE = 101,
    IDC_IMPORT_LIST = 102,
    IDC_ADD = 103,
    IDC_REMOVE = 104,
    IDC_LOAD = 105,
    IDC_START_TIME = 106,
    IDC_END_TIME = 107,
  };

  explicit TImportWaveformDlg(QWidget* parent);
  ~TImportWaveformDlg() override;

  // Takes the loader (not owned until OK or Cancel delete it).
  void SetLoader(TSignalLoader* loader);
  // What shows the diagram the import replaced again: called when the
  // import is given up before any row of it came in (Cancel, or a load
  // that brought none: stopped by the user, or refused); dropped once rows
  // came in.
  void SetPutBack(std::function<void()> putBack) { fPutBack = std::move(putBack); }
  TSignalLoader* GetLoader() const { return fLoader; }

  void SetupWindow();
  void ToDialog();
  // The time range into the document; false (with a message) when a field
  // holds no time.
  bool FromDialog(bool quiet = false);
  void FillAvailableSigList();
  void AddScrSignalsToImportedSigList();
  void AddSignalToImportedSigList(TSignal* signal);
  void AddTreeNodeToImportedSigList(TTreeNodeIterator cursor);
  void SetRowHeaderButtonSize();

  void HandleAddClicked();
  void HandleRemoveClicked();
  void HandleLoadClicked();
  void HandleImportListSelected();
  void EvLButtonDown();
  void EvLButtonExpandCollapse();
  void CmOk() override;
  void CmCancel() override;

  int ItemCount() const { return fItemCount; }
  TSftTree* Tree() const { return fTree; }
  QListWidget* ImportList() const { return fList; }

 private:
  // The loader goes, and with it what its reader kept.
  void DropLoader();
  // The tree's column as wide as its widest open row (the tree scrolls).
  void FitTreeColumn();

  int fItemCount = 0;
  bool fFitPending = false;
  int fMaxLength = 0;  // the longest name added since the window was set up
  TSignalLoader* fLoader = nullptr;
  std::function<void()> fPutBack;
  TScopeNode* fRoot = nullptr;
  TSigList* fChosen = nullptr;
  TSftTree* fTree = nullptr;
  QListWidget* fList = nullptr;
  QLineEdit* fStart = nullptr;
  QLineEdit* fEnd = nullptr;
  QLabel* fStartLabel = nullptr;
  QLabel* fEndLabel = nullptr;
  QPushButton* fAdd = nullptr;
  QPushButton* fRemove = nullptr;
  QPushButton* fLoad = nullptr;
  QPushButton* fOk = nullptr;
};

extern TImportWaveformDlg* gImportWaveformDlg;

void InitImportWaveformDlg(QWidget* mainWindow);
void CreateImportWaveformDlg(QWidget* parent, TSignalLoader* loader);
void CancelImportWaveformDlg();
void DestroygImportDlgIfExists();
void RemoveImportWaveformDlg();
// Whether a node of the tree from the scope on holds the signal.
bool IsInAvailableSigList(TScopeNode* scope, TSignal* signal);
