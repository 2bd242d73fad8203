// The row labels and the drawing of a whole diagram onto any device.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "core/active.h"
#include "graphics/gd.h"
#include "model/parameters/parmlist.h"
#include "model/signals/attachable.h"
#include "options/style.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "view/drawwnd.h"
#include "view/timeline.h"

namespace {

// The label colours of watched and compared rows.
constexpr COLORREF kWatchedColor = RGB(196, 0, 196);
constexpr COLORREF kWatchedNoHandleColor = RGB(176, 176, 176);
constexpr COLORREF kComparedDiffColor = RGB(255, 0, 0);
constexpr COLORREF kComparedColor = RGB(0, 0, 255);

// A splitter position of 50 or less, or no options at all, gives 128: 50 yields 128, while 51 is
// taken as it stands.
int NamesBand() {
  const TOptions* o = GetOptions();
  return o && o->PaneSplitterPos > 50 ? o->PaneSplitterPos : 128;
}

int RulerBand() {
  const TOptions* o = GetOptions();
  return o && o->TimeMeasHeight > 0 ? o->TimeMeasHeight : 30;
}

// Uses the pen and window origin in force, so Print sets both before the call.
void Outline(TGD& gd, int right, int bottom) {
  gd.MoveTo(0, 0);
  gd.LineTo(0, bottom);
  gd.LineTo(right, bottom);
  gd.LineTo(right, 0);
  gd.LineTo(0, 0);
}

// Clip regions are in device units while r is logical, so the corners are converted first; the
// window origin must therefore be set before this call. GDI keeps its own copy of the region, so
// the temporary may go.
void ClipTo(TGD& gd, TRect r) {
  TPoint corners[2] = {TPoint(r.left, r.top), TPoint(r.right, r.bottom)};
  gd.LPtoDP(corners, 2);
  gd.SelectClipRgn(TRegion(TRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y)));
}

// A null region removes clipping altogether; a clip the device had before ClipTo does not come
// back.
void Unclip(TGD& gd) { gd.SelectClipRgn(TRegion(static_cast<HRGN>(nullptr))); }

// A name wider than the room loses characters at the side where the window
// would cut it (the start of a right-justified name), and an ellipsis shows
// that it did.  Whole UTF-8 characters only.
std::string Elided(const std::string& text, int room, bool keepEnd, const std::function<int(const std::string&)>& extent) {
  static const std::string kEllipsis = "\xE2\x80\xA6";
  if (extent(text) <= room) return text;
  auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  std::string kept = text;
  // One character goes per pass and the rest is measured together with the ellipsis. With every
  // character 10 wide and a room of 50, "data_bus" shrinks over four passes to "data" plus the
  // ellipsis.
  while (!kept.empty()) {
    std::size_t n = 1;
    if (keepEnd) {
      while (n < kept.size() && continuation(kept[n])) ++n;
      kept.erase(0, n);
    } else {
      while (n < kept.size() && continuation(kept[kept.size() - n])) ++n;
      // From the back, n grows until it takes in the lead byte: a two-byte character ends in one
      // continuation byte, so n becomes 2 and both bytes go.
      kept.resize(kept.size() - n);
    }
    const std::string shown = keepEnd ? kEllipsis + kept : kept + kEllipsis;
    if (extent(shown) <= room) return shown;
  }
  // Reached when even the ellipsis alone is too wide, so the result can exceed the room.
  return kEllipsis;
}

}  // namespace

// Draws one row's label and puts pen, alignment, text colour and font size back, since the labels
// of the next rows go onto the same device. An iterator without a row returns before anything is
// changed.
void TDrawWndCore::ShowLabel(TGD& gd, TSigObjIterator& at, bool highlighted, bool separator) {
  TSignalObj* row = at.Current();
  if (!row) return;
  TDiagramStyle* style = GetDiagramStyle();
  TShrinkableFontObject& font = style->LabelWndFont;
  const bool printing = fPrinting;
  const int unit = RowUnit();
  TRect band;
  band.left = 0;
  band.right = LabelClientWidth;
  band.top = SignalsToPixels(at);
  // The bottom is the row's last pixel, not one past it: top 40, unit 20 and ratio 2 give 79. A
  // ratio below 1 counts as 1.
  band.bottom = band.top + unit * std::max(1, row->GetSizeRatio()) - 1;
  TPen previousPen(static_cast<HPEN>(gd.GetCurrentObject(OBJ_PEN)));
  font.SetFontObject(gd);
  const bool selected = row->IsSelected() || highlighted;
  TRect logical = band;
  if (!printing) {
    // The added 1 makes the bottom exclusive for the background fill; the separator takes it off
    // again to land on the row's last line.
    TPoint c[2] = {TPoint(band.left, band.top), TPoint(band.right, band.bottom + 1)};
    gd.DPtoLP(c, 2);
    logical = TRect(c[0].x, c[0].y, c[1].x, c[1].y);
    font.SetBackGnd(gd, logical, true, selected);
  } else {
    font.SetBackGnd(gd, band, false, false);
  }
  {
    // The inner block ends this pen's life only after the previous pen is selected again, because
    // GDI must not lose a pen still in use.
    TPen black(TColor(0, 0, 0), 1, PS_SOLID);
    gd.SelectObject(black);
    if (separator) {
      const TRect& r = printing ? band : logical;
      const int yb = printing ? band.bottom : logical.bottom - 1;
      gd.MoveTo(r.left, yb);
      gd.LineTo(r.right, yb);
    }
    gd.SelectObject(previousPen);
  }
  const int fontHeight = font.GetFontHeight(gd);
  int x = band.left + 4;
  // Centred with the normal font's height: a band from 40 to 79 and a height of 16 give 52. A
  // later switch to a smaller size does not move it.
  const int y = (band.bottom + band.top - fontHeight) / 2 + 1;
  unsigned previousAlign;
  if (style->RightJustifySigNames) {
    previousAlign = gd.SetTextAlign(TA_RIGHT);
    x = printing ? band.right - 4 : LabelTotalWidth - 4;
  } else {
    previousAlign = gd.SetTextAlign(TA_LEFT);
  }

  const char* rawName = row->name;
  std::string text = rawName ? rawName : "";
  const bool overbar = HasOverbar(text.c_str());
  // The last four characters only mark the overbar, so they are dropped before the bounds are
  // added and the name is measured.
  if (overbar) text.resize(text.size() - 4);
  // A real number's row (a real variable of a VCD) has a width but no bits
  // to number: its name shows no bounds.
  const char* radix = static_cast<const char*>(row->GetRadix());
  if (!row->IsSpacer() && !(radix && std::strcmp(radix, "real") == 0)) {
    const std::string msb = row->GetMSB() ? row->GetMSB() : "0";
    const std::string lsb = row->GetLSB() ? row->GetLSB() : "0";
    // A missing bound reads as "0", so "7" with no LSB gives "[7:0]"; a row with both bounds "0"
    // or both empty shows none.
    if (!(msb == "0" && lsb == "0") && !(msb.empty() && lsb.empty())) text += "[" + msb + ":" + lsb + "]";
  }
  std::string second;
  int lineStep = 0;
  bool reduced = false;
  const int width = logical.right - logical.left;
  // Measures with the font size selected at the moment of the call, so the same text gets narrower
  // after each SwitchSize.
  const std::function<int(const std::string&)> extent = [&](const std::string& t) {
    return gd.GetTextExtent(t.c_str(), static_cast<int>(t.size())).cx;
  };
  if (style->AutosplitEnabled && !text.empty()) {
    if (extent(text) > width) {
      font.SwitchSize(gd, FONT_SIZE_SMALLER);
      reduced = true;
      if (extent(text) > width) {
        font.SwitchSize(gd, FONT_SIZE_SMALLEST);
        std::string first = text;
        while (extent(first) > width) {
          // Cuts at the last separator until the first line fits. With '.' and room for 8 equal
          // characters, "top.cpu.alu.sum" becomes "top.cpu", and "alu.sum" is left for the second
          // line. A separator at position 0 stops the loop, as it would leave an empty first line.
          const size_t cut = first.rfind(style->AutosplitChar);
          if (cut == std::string::npos || cut == 0) break;
          first.resize(cut);
        }
        TEXTMETRIC tm{};
        gd.GetTextMetricsA(tm);
        const int step = tm.tmHeight + tm.tmExternalLeading + (overbar ? 2 : 0);
        // Two lines only where the row is tall enough to show both; a
        // second line drawn into the next row is no name at all.
        if (first.size() < text.size() && (printing || y + step + tm.tmHeight <= band.bottom + 1)) {
          second = text.substr(std::min(text.size(), first.size() + 1));
          text = first;
          lineStep = step;
        }
      }
    }
  }
  if (!printing) {
    // The 4 pixels at the far end stay free, as for every name.
    const int room = width - 4;
    const bool keepEnd = style->RightJustifySigNames;
    text = Elided(text, room, keepEnd, extent);
    second = second.empty() ? second : Elided(second, room, keepEnd, extent);
  }
  TColor previousColor;
  bool colorSet = false;
  // On screen the watched colour wins over the compared one; on paper a watched row can still take
  // a compare colour.
  if (!printing && row->IsPliWatched()) {
    previousColor = gd.SetTextColor(row->AccessHandle ? kWatchedColor : kWatchedNoHandleColor);
    colorSet = true;
  } else if (row->GetSignalActionType() == kActionCompare) {
    previousColor = gd.SetTextColor(row->HasWaveformDifferences() ? kComparedDiffColor : kComparedColor);
    colorSet = true;
  }
  // Names are not elided on paper, so the band clips whatever runs over.
  const std::uint8_t options = printing ? ETO_CLIPPED : 0;
  auto out = [&](int yy, const std::string& t) {
    if (t.empty()) return;
    if (overbar)
      gd.ExtTextOutWithOverbar(x, yy, options, &band, t.c_str(), static_cast<int>(t.size()), nullptr);
    else
      gd.ExtTextOutA(x, yy, options, &band, t.c_str(), static_cast<int>(t.size()), nullptr);
  };
  out(y, text);
  out(y + lineStep, second);
  // The font object belongs to the style and serves the other rows too, so a reduced size must not
  // outlast this label.
  if (reduced) font.SwitchSize(gd, FONT_SIZE_NORMAL);
  if (colorSet) gd.SetTextColor(previousColor);
  gd.SetTextAlign(previousAlign);
  font.ReleaseFontObject(gd);
  font.ResetBackGnd(gd);
}

// Stacks the ruler and marker band above the rows, with the names to their left, moving the window
// origin so that each part draws from 0,0. Only the left and top of area count; the extent follows
// from t2 and the rows.
void TDrawWndCore::Print(TGD& gd, TRect area, double t1, double t2, TSigObjIterator first,
                         TSigObjIterator last, bool withNames, bool withTimeLine, bool withBorder) {
  TSigObjList* rows = first.GetSigList() ? first.GetSigList() : Rows();
  if (!rows || !first.NotAtTail()) return;
  TSigObjIterator lastDrawn = last;
  // The row at last is excluded, so the walk steps back one visible row, or to the last valid one
  // when last is past the tail. When first and last are equal, that single row is drawn.
  if (!(lastDrawn == first)) {
    if (lastDrawn.NotAtTail()) lastDrawn.PreDecSkipHid();
    else lastDrawn.GoPrevValidSkipHid();
  }
  int h = 0;
  if (lastDrawn.NotAtTail() && !lastDrawn.BeforeStart())
    h = SignalsToPixels(lastDrawn) + std::max(1, lastDrawn.Current()->GetSizeRatio()) * RowUnit();
  const int x2 = TimeToPixels(t2);
  const int timeLine = withTimeLine ? RulerBand() : 0;
  const TMarkerBand markers = PrintMarkerBand ? *PrintMarkerBand : MeasureMarkerBand(gd);
  const int ruler = timeLine + markers.Height();
  const int names = withNames ? NamesBand() : 0;
  const int previousMode = gd.SetBkMode(TRANSPARENT);
  TPoint origin;
  if (ruler > 0) {
    // The negative origin moves the drawing right and down: area.left 10 and names 128 put x 0
    // where 138 was.
    gd.SetWindowOrg(TPoint(-(area.left + names), -area.top), &origin);
    ClipTo(gd, TRect(0, 0, x2 + std::max(0, PrintOverhangRight), ruler));
    // The ruler band's own height sizes the ticks, on paper as on screen.
    if (withTimeLine && TimeLineDrawer) TimeLineDrawer(gd, t1, t2, x2, timeLine);
    else if (withTimeLine) DrawTimeLine(gd, *this, t1, t2, timeLine);
    // The labels of the markers fixed to a time sit between the ruler and
    // the rows, where the screen shows them.
    ShowMarkerBand(gd, t1, t2, timeLine, markers);
    Unclip(gd);
  }
  TPen previousPen(static_cast<HPEN>(gd.GetCurrentObject(OBJ_PEN)));
  TPen border(TColor(0, 0, 0), 2, PS_SOLID);
  if (withNames) {
    gd.SetWindowOrg(TPoint(-area.left, -(area.top + ruler)));
    if (withBorder) {
      gd.SelectObject(border);
      Outline(gd, names - 1, h);
      gd.SelectObject(previousPen);
    }
    ClipTo(gd, TRect(0, 0, names, h));
    const int savedWidth = LabelClientWidth;
    // ShowLabel takes its band's width from LabelClientWidth, so the printed width stands in for
    // the window's during this call.
    LabelClientWidth = names;
    rows->ShowLabels(gd, first, lastDrawn, withBorder);
    LabelClientWidth = savedWidth;
    Unclip(gd);
  }
  gd.SetWindowOrg(TPoint(-(area.left + names), -(area.top + ruler)));
  // The rows' own drawing stays inside them; texts and markers may reach
  // into the overhang the printer grants the last page and band.
  ClipTo(gd, TRect(0, 0, x2 + std::max(0, PrintOverhangRight), h + std::max(0, PrintOverhangBottom)));
  // Later drawing covers earlier, so parameters lie over the rows and attachables over both.
  rows->Show(gd, t1, t2, first, lastDrawn);
  rows->ShowExtras(gd, t1, t2, h);
  if (TParmList* parms = gActiveDiagram().parms) parms->Show(gd);
  if (TAttachableList* a = gActiveDiagram().attachables) a->Show(gd, t1, t2, h);
  // The clip goes before the border is drawn, as the two-pixel pen straddles the edge and would
  // lose its outer part.
  Unclip(gd);
  if (withBorder) {
    gd.SelectObject(border);
    Outline(gd, x2, h);
    gd.SelectObject(previousPen);
  }
  gd.SetWindowOrg(TPoint(0, 0));
  gd.SetBkMode(previousMode);
}
