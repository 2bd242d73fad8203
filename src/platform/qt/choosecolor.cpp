#include "platform/qt/choosecolor.h"

#include <QColorDialog>

#include "platform/qt/execdialog.h"

namespace kv {

COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

bool ChooseColor(QWidget* parent, COLORREF& color, COLORREF* custom, const QString& title) {
  // Qt keeps one set of custom colours for the whole process; the caller's
  // set is put in before and taken back after, so each owner keeps its own.
  if (custom)
    for (int i = 0; i < kCustomColorCount && i < QColorDialog::customCount(); ++i)
      QColorDialog::setCustomColor(i, ToQColor(custom[i]));
  QColorDialog dialog(ToQColor(color), parent);
  dialog.setObjectName("ChooseColor");
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  dialog.setWindowTitle(title.isEmpty() ? QColorDialog::tr("Color") : title);
  const bool ok = ExecDialog(dialog) == QDialog::Accepted;
  if (custom)
    for (int i = 0; i < kCustomColorCount && i < QColorDialog::customCount(); ++i)
      custom[i] = FromQColor(QColorDialog::customColor(i));
  if (!ok) return false;
  const QColor chosen = dialog.selectedColor().isValid() ? dialog.selectedColor() : dialog.currentColor();
  color = FromQColor(chosen);
  return true;
}

}  // namespace kv
