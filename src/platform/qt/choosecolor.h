#pragma once
// The common colour dialog, run through kv::ExecDialog so that tests answer
// it like any other dialog (the responder gets the QColorDialog itself and
// sets its current colour before it answers OK).
#include <QColor>
#include <QString>

#include "platform/gdi.h"

class QColorDialog;
class QWidget;

namespace kv {

inline constexpr int kCustomColorCount = 16;

// Shows the dialog on color; true with the chosen colour written back when
// the user confirmed it, false with color unchanged otherwise.  custom (16
// entries, or null) is offered as the custom colours and receives those
// the user defined, confirmed or not.
bool ChooseColor(QWidget* parent, COLORREF& color, COLORREF* custom, const QString& title = {});

COLORREF FromQColor(const QColor& c);
QColor ToQColor(COLORREF c);

}  // namespace kv
