#pragma once
// The small modal dialogs of single diagram commands: the picture of the
// diagram window for the clipboard, the base time unit, the time range to
// zoom to, and a multiple choice from a list of texts.
//
// Each moves its values through a transfer record that the caller owns:
// the record fills the controls when the dialog opens and is written back
// only by OK.
#include <QImage>
#include <QRect>
#include <string>
#include <vector>

#include "dialogs/misc/dialogbase.h"

class QLineEdit;
class QListWidget;
class QRadioButton;
class TDgmWindow;
class TEditF;

// --- the diagram's picture on the clipboard -------------------------------------------------

// The picture kinds, as the options remember the last one.
enum : int {
  kClipWholeDiagram = 11,    // names, time readout and waveforms
  kClipWithoutMeasure = 12,  // names and waveforms
  kClipWaveforms = 13,       // waveforms only
  kClipWaveformsBare = 14,   // waveforms only, without the frame line
};

struct TBufferClipboardDlg {
  bool Kind[4] = {true, false, false, false};
};

class TClipboardDialog : public TDialogBase {
 public:
  TClipboardDialog(QWidget* parent, TBufferClipboardDlg* record);
  void CmOk() override;
  QRadioButton* Kinds[4] = {};  // IDC_11 .. IDC_14

 private:
  TBufferClipboardDlg* fRecord;
};

// The part of the diagram window (its own coordinates) a kind copies.
QRect ClipboardArea(TDgmWindow& window, int kind);
// The picture of that kind as the window shows it now.
QImage MakeClipboardPicture(TDgmWindow& window, int kind);
// Asks for the kind and puts the active diagram's picture on the clipboard.
void CreateClipboardDialog(QWidget* parent);

// --- the base time unit ------------------------------------------------------------------------

struct TBufferBaseTimeDlg {
  bool Unit[5] = {};  // fs, ps, ns, us, ms
  bool Mode[3] = {};  // keep times, rescale, keep scale
};

class TBaseTimeDialog : public TDialogBase {
 public:
  TBaseTimeDialog(QWidget* parent, TBufferBaseTimeDlg* record);
  void CmOk() override;
  QRadioButton* Units[5] = {};  // IDC_101 .. IDC_105
  QRadioButton* Modes[3] = {};  // IDC_111 .. IDC_113

 private:
  TBufferBaseTimeDlg* fRecord;
};

void CreateBaseTimeDialog(QWidget* parent);

// --- the time range to zoom to --------------------------------------------------------------

struct TBufferZoomDlg {
  double Start = 0.0;  // base units; -1 when a field did not read
  double End = 0.0;
};

class TZoomDialog : public TDialogBase {
 public:
  TZoomDialog(QWidget* parent, TBufferZoomDlg* record);
  void CmOk() override { HandleCmOk(); }
  void HandleCmOk();
  TEditF* Start = nullptr;  // IDC_11
  TEditF* End = nullptr;    // IDC_12

 private:
  TBufferZoomDlg* fRecord;
};

// Zooms the active diagram to the range the user gives.
void CreateZoomDialog(QWidget* parent);

// --- a multiple choice from a list --------------------------------------------------------------

class TVoltageSelectDialog : public TDialogBase {
 public:
  TVoltageSelectDialog(QWidget* parent, const QString& title);
  // Before the dialog runs.
  void AddStringToList(const char* text, bool selected);
  void CmOk() override;
  // After OK: the indexes of the chosen texts, in list order.
  const std::vector<int>& GetIndexesSelected() const { return fSelected; }
  QListWidget* List = nullptr;  // IDC_11

 private:
  std::size_t fLongest = 0;
  std::vector<int> fSelected;
};
