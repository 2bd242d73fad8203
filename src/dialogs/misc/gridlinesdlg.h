#pragma once
// The grid lines of one signal: vertical lines through the diagram at the
// times of the signal's edges, every so many edges from a first to a last
// one, in a line style and colour, over a range of rows.  OK and Apply store
// into the signal at once; whether lines are drawn at all is the diagram's
// Show Grid Lines switch.
#include <QString>

#include "dialogs/misc/dialogbase.h"
#include "model/signals/tsignal.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TEditInt;

extern const char* const kGridLineStyleNames[5];

// The list position (0 to 4) of a line style value or name; 5 for none.
int GetCBPosition(int style);
int GetCBPosition(const QString& name);

class TGridLinesDlg : public TDialogBase {
 public:
  enum : int {
    IDC_SHOWGRID = 101,
    IDC_DRAWMIN = 102,
    IDC_FIRSTEDGE = 103,
    IDC_LASTEDGE = 104,
    IDC_EVENTSPERLINE = 105,
    IDC_LINESTYLE = 106,
    IDC_COLOR = 107,
    IDC_FIRSTSIGNAL = 108,
    IDC_LASTSIGNAL = 109,
    IDC_APPLY = 110,
  };
  TGridLinesDlg(QWidget* parent, TSignal* signal);

  void SetupWindow();
  void ToDialog();
  void EnableGridOptions(bool on);
  void HandleEnableGridClicked();
  void HandleColorClicked();
  bool FromDialog();
  void HandleOkClicked();
  void HandleApplyClicked();
  void CmOk() override { HandleOkClicked(); }

  COLORREF WorkingColor() const { return fColor; }

  QCheckBox* ShowGrid = nullptr;
  QCheckBox* DrawMin = nullptr;
  TEditInt* FirstEdge = nullptr;
  TEditInt* LastEdge = nullptr;
  TEditInt* EventsPerLine = nullptr;
  QComboBox* LineStyle = nullptr;
  QComboBox* FirstSignal = nullptr;
  QComboBox* LastSignal = nullptr;

 private:
  void FillSignalList(QComboBox* list, const char* first);
  TSignal* fSignal;
  TGridOptions fGrid;
  COLORREF fColor;
  COLORREF fCustom[16] = {};
  QList<QWidget*> fDependent;
};

void CreateGridLinesDlg(QWidget* parent, TSignal* signal);
