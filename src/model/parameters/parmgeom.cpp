// Labels, visibility and the drawing geometry that every parameter kind
// shares: the label texts of the display kinds, where the label goes, the
// rectangles, the arrow heads and the custom label's placeholders.
//
// The placement rules are the plain ones: a label goes between the edges
// when it fits with 6 pixels to spare on each side, else right of the
// right edge; a parameter on level L above a row whose pixel row is y
// covers y - L*H to y - (L-1)*H for the level height H.
#include <algorithm>

#include "graphics/gd.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmhost.h"
#include "model/signals/tsignal.h"
#include "options/style.h"

namespace {

// A text put into a rich text must not close or open groups or start
// control words of its own.
TMyString EscapeRtf(const TMyString& text) {
  TMyString out;
  for (const char* p = text; *p; ++p) {
    if (*p == '\\' || *p == '{' || *p == '}') out += '\\';
    out += *p;
  }
  return out;
}

}  // namespace

TMyString TParm::BracketPair(const TMyString& a, const TMyString& b) { return "[" + a + "," + b + "]"; }

TMyString TParm::CommonDisplayString(unsigned& kind, bool plain, bool margins) {
  if (OptRTFSupport() == 0) plain = true;
  kind = 1;
  TMyString text;
  auto valuesText = [this]() {
    return BracketPair(GetMinError() == EXPR_OK ? TimeText(ParmData->GetMinExprPtr()->GetValue()) : TMyString(),
                       GetMaxError() == EXPR_OK ? TimeText(ParmData->GetMaxExprPtr()->GetValue()) : TMyString());
  };
  if (!ParmData) return text;
  const TParmLabel label = GetEffectiveDisplayAs();
  switch (label) {
    case kLabelName:
      if (plain) {
        text = ParmData->name;
      } else {
        text = ParmData->NameRTF;
        kind = 2;
      }
      break;
    case kLabelMargins:
      if (margins) {
        double a = 0.0, b = 0.0;
        GetMargins(a, b);
        text = BracketPair(GetMinError() == EXPR_OK ? TimeText(a) : TMyString(),
                           GetMaxError() == EXPR_OK ? TimeText(b) : TMyString());
        break;
      }
      [[fallthrough]];
    case kLabelValues:
      text = valuesText();
      break;
    case kLabelFormulas:
      text = BracketPair(ParmData->GetMinExprStr(), ParmData->GetMaxExprStr());
      break;
    case kLabelComment:
      if (plain) {
        text = ParmData->Comment;
      } else {
        text = ParmData->CommentRTF;
        kind = 2;
      }
      break;
    case kLabelDistance: {
      double dmin = 0.0, dmax = 0.0;
      GetDistance(dmin, dmax);
      text = "<" + TimeText(dmin) + "," + TimeText(dmax) + ">";
      break;
    }
    case kLabelCustom: {
      const TDiagramStyle* style = GetDiagramStyle();
      const bool fromStyle = DisplayAs == kLabelStyle;
      if (plain) {
        text = ProcessUserDefinedLabel(fromStyle ? style->CustDispString : CustDispString, false);
      } else {
        text = ProcessUserDefinedLabel(fromStyle ? style->CustomDisplayStringRTF : CustDispStringRTF, true);
        kind = 2;
      }
      break;
    }
    case kLabelNameAndValues:
      text = ParmData->name + " " + valuesText();
      break;
    default:
      break;
  }
  return mid(text, 0, 10000);
}

TMyString TParm::ProcessUserDefinedLabel(const char* tmpl, bool rtf) {
  TMyString out(tmpl);
  if (!ParmData) return out;
  auto put = [&out, rtf](const char* code, const TMyString& value) {
    gsub(code, rtf ? EscapeRtf(value) : value, out);
  };
  double mn = 0.0, mx = 0.0, dmin = 0.0, dmax = 0.0;
  GetMargins(mn, mx);
  GetDistance(dmin, dmax);
  TMyString minValue, maxValue;
  if (GetMinError() == EXPR_OK) minValue = TimeText(ParmData->GetMinExprPtr()->GetValue());
  if (GetMaxError() == EXPR_OK) maxValue = TimeText(ParmData->GetMaxExprPtr()->GetValue());
  put("%n", ParmData->name);
  put("%mv", minValue);
  put("%Mv", maxValue);
  put("%mf", ParmData->GetMinExprStr());
  put("%Mf", ParmData->GetMaxExprStr());
  put("%mm", TimeText(mn));
  put("%Mm", TimeText(mx));
  put("%md", TimeText(dmin));
  put("%Md", TimeText(dmax));
  put("%c", ParmData->Comment);
  return out;
}

// ---------------------------------------------------------------------------
// Visibility

bool TParm::IsHidden() const {
  if (hidden || IndirectHidden) return true;
  if (ParmData && ParmData->hidden) return true;
  return GetParmHost().IsHiddenAfterFiltering(2, GetName());
}

bool TParm::IsVisible() { return !IsHidden(); }

// ---------------------------------------------------------------------------
// Geometry

void TParm::GetLRPixel(int& left, int& right) {
  int x1 = 0, x2 = 0;
  GetStartEndPixels(x1, x2);
  left = std::min(x1, x2);
  right = std::max(x1, x2);
}

void TParm::CalcTextLength() {
  unsigned kind = 1;
  TMyString text = GetDisplayStringPtr(kind, false);
  TextLength = GetParmHost().MeasureLabel(text, kind);
}

void TParm::DetermineTextPlacement(int& left, int& right) {
  GetLRPixel(left, right);
  PrevTextPlacement = TextPlacement;
  if (TextLength < right - left - 12) {
    TextPlacement = 1;
  } else {
    TextPlacement = 0;
    right += 2 + TextLength;
  }
}

void TParm::CalcPaintRectX() {
  int left = 0, right = 0;
  DetermineTextPlacement(left, right);
  DrawRect.left = left;
  DrawRect.right = right;
}

void TParm::CalcPaintRectY() {
  IParmHost& host = GetParmHost();
  const int h = host.GetParmLevelHeight();
  TSigObjIterator row = GetContainingSignalI();
  const int y = row.GetList() ? host.SignalsToPixels(row) : 0;
  DrawRect.top = y - h * SpaceLevel;
  DrawRect.bottom = y - h * (SpaceLevel - 1) + 1;
  // The connectors reach down (or up) to the rows of both edges.
  const int slot = h;
  for (const TSmartEvent* e : {&StartEvent, &EndEvent}) {
    if (!e->SignalI.GetList() || !e->SignalI.NotAtTail()) continue;
    const int ry = host.SignalsToPixels(e->SignalI);
    DrawRect.top = std::min<int>(DrawRect.top, ry);
    DrawRect.bottom = std::max<int>(DrawRect.bottom, ry + slot);
  }
}

void TParm::CalcPaintRect() {
  PrevPaintRect = PaintRect;
  CalcPaintRectX();
  CalcPaintRectY();
  PaintRect = DrawRect;
  PaintRect.Inflate(2, 2);
}

void TParm::InvalidatePaintRect() { GetParmHost().InvalidateRect(PaintRect, true); }

void TParm::ShowDisplayString(TGD& gd, int left, int right, int y) {
  unsigned kind = 1;
  TMyString text = GetDisplayStringPtr(kind, false);
  if (text.Len() == 0) return;
  const int h = GetParmHost().GetParmLevelHeight();
  int x = right + 2;
  if (TextPlacement == 1) x = (left + right - TextLength) / 2;
  else if (TextPlacement == 2) x = left - 2 - TextLength;
  const int top = y - h / 2;
  if (kind == 2) gd.RichTextOut(x, top, text, -1, kind);
  else gd.TextOutA(x, top, text, static_cast<int>(text.Len()));
}

// Arrow heads six pixels long and five high; (x, y) is their top left.
void TParm::DrawRightA(TGD& gd, int x, int y) {
  const TPoint points[3] = {TPoint(x, y), TPoint(x + 6, y + 2), TPoint(x, y + 4)};
  gd.Polygon(points, 3);
}

void TParm::DrawLeftA(TGD& gd, int x, int y) {
  const TPoint points[3] = {TPoint(x + 6, y), TPoint(x, y + 2), TPoint(x + 6, y + 4)};
  gd.Polygon(points, 3);
}
