#include "model/parameters/textobject.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "core/active.h"
#include "core/numformat.h"
#include "graphics/dcgd.h"
#include "graphics/gd.h"
#include "graphics/rtf.h"
#include "model/parameters/parmreaders.h"
#include "model/parameters/parmrecio.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"
#include "options/options.h"
#include "options/style.h"
#include "options/stylehost.h"
#include "platform/msgbox.h"
#include "reader/blockreaders.h"
#include "reader/fieldtypes.h"
#include "reader/fileparseimp.h"

namespace {

// Far beyond the rich text of the longest text the dialog takes.
inline constexpr unsigned kMaxTextRTF = 1u << 20;
inline constexpr unsigned kMaxReplacements = 10000;

// The part of the line between its first and its last double quote; with a
// single quote, everything after it.
TMyString BetweenQuotes(const char* line) {
  const std::string s(line ? line : "");
  const std::size_t first = s.find('"');
  if (first == std::string::npos) return TMyString();
  const std::size_t last = s.rfind('"');
  if (last == first) return TMyString(s.substr(first + 1).c_str());
  return TMyString(s.substr(first + 1, last - first - 1).c_str());
}

std::string WithoutLineBreaks(const char* text) {
  std::string out;
  for (const char* p = text; p && *p; ++p)
    if (*p != '\r' && *p != '\n') out += *p;
  return out;
}

// Left to right; an inserted text is not scanned again.
void Gsub(std::string& s, const std::string& key, const std::string& value) {
  unsigned n = 0;
  for (std::size_t at = s.find(key); at != std::string::npos && n < kMaxReplacements; ++n) {
    s.replace(at, key.size(), value);
    at = s.find(key, at + value.size());
  }
}

std::string TimeText(double t) {
  TMyString out;
  TFixTime(t).StrValue(out);
  return static_cast<const char*>(out);
}

const LOGFONT* DrawWndLogFont() {
  const TDiagramStyle* s = GetDiagramStyle();
  return s ? &s->DrawWndFont.GetLogFont() : nullptr;
}

bool RichMode() {
  const TOptions* o = GetOptions();
  return o && o->RTFSupport != 0;
}

}  // namespace

TTextObject::TTextObject(const char* rtf, TSmartEvent* se, POINT pt, TAttachment kind)
    : TAttachable(se, pt, kind), TextRTF(rtf ? rtf : "", 0, kMaxTextRTF) {
  Move(pt.x, pt.y);
  GetStyleHost().RTFToTextString(TextRTF, Text);
  Hidden = false;
}

TTextObject::TTextObject() = default;

TTextObject::TTextObject(const TTextObject& other)
    : TAttachable(other), Text(other.Text), TextRTF(other.TextRTF), Font(other.Font) {}

void TTextObject::SetText(const char* s) {
  Text = s ? s : "";
  GetStyleHost().TextToRTFString(Text, TextRTF, DrawWndLogFont());
}

void TTextObject::SetTheFont(const char* name, int points, bool bold, bool italic) {
  const TDiagramStyle* style = GetDiagramStyle();
  LOGFONT lf = style ? style->GetLogFont() : LOGFONT();
  HWND pane = GetStyleHost().GetDrawWnd();
  HDC dc = GetDC(pane);
  const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
  lf.lfHeight = -MulDiv(points, dpi, 72);
  Font.SetFont(dc, lf, RGB(0, 0, 0));
  if (name) Font.SetFontFromString(name);
  // The whole text takes the styles, as a selection of all of it would.
  TMyString plainRtf;
  GetStyleHost().TextToRTFString(Text, plainRtf, DrawWndLogFont());
  rtf::TRichText rich;
  rtf::Read(static_cast<const char*>(plainRtf), rich);
  for (rtf::TRun& run : rich.runs) {
    if (bold) run.format.bold = true;
    if (italic) run.format.italic = true;
  }
  SetTextRTF(rtf::Write(rich).c_str());
  Font.CalculateFontHeight(dc);
  ReleaseDC(pane, dc);
}

bool TTextObject::ChangeTheFont() {
  HWND pane = GetStyleHost().GetDrawWnd();
  HDC dc = GetDC(pane);
  const bool chosen = Font.LoadFontDialog(pane, dc);
  if (chosen && dc) {
    // The new font's size now, not at the next paint: the repaint must
    // cover a text that grew.
    TDCGD gd(dc);
    TMyString plain;
    const TMyString rtf = ProcessTextString(plain);
    Font.SetFontObject(gd);
    std::vector<std::string> lines;
    fMeasured = Measure(gd, rtf, plain, lines);
    Font.ReleaseFontObject(gd);
  }
  ReleaseDC(pane, dc);
  if (!chosen) return false;
  const TRect before = PaintRect;
  const TRect after = CalcPaintRect();
  TRect both(std::min(before.left, after.left), std::min(before.top, after.top), std::max(before.right, after.right),
             std::max(before.bottom, after.bottom));
  GetRowsHost().InvalidateDrawRect(both, true);
  return true;
}

void TTextObject::SetTextRTF(const char* s) {
  TextRTF = s ? s : "";
  GetStyleHost().RTFToTextString(TextRTF, Text);
}

void TTextObject::SetYPixelOffset(int pixels) {
  const int slot = GetRowsHost().GetSlotHeight();
  YOffset = slot > 0 ? static_cast<double>(pixels) / slot : 0.0;
}

void TTextObject::SetYFromSlots(float slots) {
  SetYPixelOffset(kv::ClampToInt(static_cast<double>(slots) * GetRowsHost().GetSlotHeight()));
}

TMyString TTextObject::ProcessTextString(TMyString& plain) const {
  std::string rtf(static_cast<const char*>(TMyString(TextRTF, 0, kMaxTextRTF)));
  std::string text(static_cast<const char*>(Text));
  if (IsEdgeAnchored() && SmartEvent && SmartEvent->IsValid()) {
    const double m = SmartEvent->EventI.GetMinTime(), M = SmartEvent->EventI.GetMaxTime();
    for (auto [key, value] : {std::pair{"%m", TimeText(m)}, {"%M", TimeText(M)}, {"%u", TimeText(M - m)}}) {
      Gsub(rtf, key, value);
      Gsub(text, key, value);
    }
  }
  plain = text.c_str();
  return TMyString(rtf.c_str());
}

TRect TTextObject::Measure(TGD& gd, const TMyString& rtf, const TMyString& plain,
                           std::vector<std::string>& lines) const {
  lines.clear();
  TSize size(0, 0);
  if (RichMode()) {
    if (rtf.Len()) gd.GetRichTextExtent(rtf, -1, size, 2);
    return TRect(0, 0, size.cx, size.cy);
  }
  TMyString shown;
  GetStyleHost().RTFToTextString(rtf, shown);
  if (shown.Len() == 0) shown = plain;
  const std::string s(static_cast<const char*>(shown));
  // A line feed in the first place starts no line.
  std::size_t start = 0;
  for (std::size_t at = s.find('\n', 1); at != std::string::npos; at = s.find('\n', at + 1)) {
    lines.push_back(WithoutLineBreaks(s.substr(start, at - start).c_str()));
    start = at + 1;
  }
  lines.push_back(WithoutLineBreaks(s.substr(start).c_str()));
  if (lines.size() == 1) {
    if (!s.empty()) gd.GetRichTextExtent(s.c_str(), -1, size, 1);
    return TRect(0, 0, size.cx, size.cy);
  }
  int width = 0, lineHeight = 0;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    TSize one(0, 0);
    gd.GetRichTextExtent(line.c_str(), -1, one, 1);
    if (one.cx > width) width = one.cx;
    lineHeight = one.cy;
  }
  if (lineHeight == 0) lineHeight = gd.GetFontHeight();
  return TRect(0, 0, width, static_cast<int>(lines.size()) * lineHeight);
}

TRect TTextObject::GetTextRect(const TRect& size) const {
  IRowsHost& host = GetRowsHost();
  const int w = size.right + 1, h = size.bottom;
  int top = GetYPixelOffset();
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (Attachment != AttachedToTime && SmartEvent && rows) {
    TSigObjIterator row = SmartEvent->SignalI;
    if (Hidden)
      while (row.NotAtTail() && row.Current()->IsHidden()) row.PreInc();
    if (row.NotAtTail() && !row.Current()->IsHidden()) top += host.SignalsToPixels(row);
  }
  int left = 0;
  switch (Attachment) {
    case AttachedToEdge:
      left = host.TimeToPixels(SmartEvent->EventI.GetMaxTime()) + RelativePixel;
      break;
    case AttachedToSegment: {
      TEventIterator prev = SmartEvent->EventI;
      prev.GoPrev();
      double start = prev.Valid() ? prev.GetMaxTime() : 0.0;
      if (start < 0) start = 0;
      left = host.TimeToPixels((start + SmartEvent->EventI.GetMinTime()) / 2) - size.right / 2;
      break;
    }
    default:
      left = host.TimeToPixels(Time);
      break;
  }
  return TRect(left, top, left + w, top + h);
}

TRect& TTextObject::CalcPaintRect() {
  OldPaintRect = PaintRect;
  const TOptions* o = GetOptions();
  if (o && (!o->ShowText || (Hidden && !o->ShowHiddenAttachments))) {
    PaintRect = TRect(0, 0, 0, 0);
    return PaintRect;
  }
  // Measured by the last drawing: the model has no screen device of its own.
  PaintRect = GetTextRect(fMeasured);
  return PaintRect;
}

void TTextObject::Show(TGD& gd, double t0, double t1, int) {
  const TOptions* o = GetOptions();
  if (o && (!o->ShowText || (Hidden && !o->ShowHiddenAttachments))) return;
  TMyString plain;
  const TMyString rtf = ProcessTextString(plain);
  Font.SetFontObject(gd);
  OldPaintRect = PaintRect;
  std::vector<std::string> lines;
  fMeasured = Measure(gd, rtf, plain, lines);
  PaintRect = GetTextRect(fMeasured);
  if (!PlanPlacement(t1)) {
    Font.ReleaseFontObject(gd);
    return;
  }
  IRowsHost& host = GetRowsHost();
  const int x0 = host.TimeToPixels(t0), x1 = host.TimeToPixels(t1);
  if (!(PaintRect.right < x0) && !(PaintRect.left > x1)) {
    if (RichMode()) {
      gd.RichTextOut(PaintRect.left, PaintRect.top, rtf, -1, 2);
    } else if (lines.size() <= 1) {
      const std::string line = lines.empty() ? std::string() : lines.front();
      gd.RichTextOut(PaintRect.left, PaintRect.top, line.c_str(), -1, 1);
    } else {
      const int step = (PaintRect.bottom - PaintRect.top) / static_cast<int>(lines.size());
      for (std::size_t i = 0; i < lines.size(); ++i)
        gd.RichTextOut(PaintRect.left, PaintRect.top + static_cast<int>(i) * step, lines[i].c_str(), -1, 1);
    }
  }
  Font.ReleaseFontObject(gd);
}

namespace {
bool IsPlacementCode(int code) { return (code >= 1 && code <= 3) || (code >= 7 && code <= 9); }
}  // namespace

bool TTextObject::PlanPlacement(double t1) {
  fPlan = TPlacement();
  if (!IsPlacementCode(TextPosition)) return true;
  TSigObjList* rows = gActiveDiagram().scrSignals;
  IRowsHost& host = GetRowsHost();
  const bool below = TextPosition <= 3;
  int rowTop = 0;
  bool haveRow = false;
  if (rows && rows->head.next != &rows->tail) {
    TSigObjIterator row(*rows);
    if (below) row.SetElement(rows->tail.prev);
    rowTop = host.SignalsToPixels(row);
    haveRow = true;
  }
  const int top = below && haveRow ? rowTop + host.GetSlotHeight() : rowTop;
  const int width = fMeasured.right, height = fMeasured.bottom;
  int left = 0;
  switch (TextPosition % 3) {
    case 1: left = host.TimeToPixels(0.0); break;
    case 2: left = (host.TimeToPixels(t1) - width) / 2; break;
    default: left = host.TimeToPixels(t1) - width; break;
  }
  const TRect client = host.GetClientRect();
  fPlan.planned = true;
  fPlan.topRow = !below;
  fPlan.onScreen = rowTop >= client.top && rowTop < client.bottom;
  fPlan.rect = TRect(left, top, left + width, top + height);
  PaintRect = fPlan.rect;
  return fPlan.onScreen;
}

bool TTextObject::CommitPlacement() {
  if (!fPlan.planned || !fPlan.onScreen || !IsPlacementCode(TextPosition)) return false;
  const TPlacement plan = fPlan;
  fPlan = TPlacement();
  TextPosition = 0;
  FixToTime();
  SetY(plan.rect.top);
  Time = GetRowsHost().PixelsToTime(plan.rect.left);
  FixToSignal();
  return true;
}

bool HasPendingTextPlacement() {
  TAttachableList* list = gActiveDiagram().attachables;
  if (!list) return false;
  for (DListElement<TAttachable*>* e = list->head.next; e != &list->tail; e = e->next)
    if (e->item->GetSelType() == 3) {
      const int code = static_cast<TTextObject*>(e->item)->TextPosition;
      if (code == 5 || IsPlacementCode(code)) return true;
    }
  return false;
}

bool PlacePendingTexts() {
  TAttachableList* list = gActiveDiagram().attachables;
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!list) return false;
  bool changed = false;
  // Texts below the last row go first: fixed to that row, they move with
  // it when the blank top row pushes the rows down.
  for (bool topRows : {false, true}) {
    for (DListElement<TAttachable*>* e = list->head.next; e != &list->tail; e = e->next) {
      if (e->item->GetSelType() != 3) continue;
      auto* text = static_cast<TTextObject*>(e->item);
      // 5 asks for no placement; it only lasts until the next drawing.
      if (text->TextPosition == 5) {
        text->TextPosition = 0;
        continue;
      }
      const TTextObject::TPlacement& plan = text->Planned();
      if (!plan.planned || !plan.onScreen || plan.topRow != topRows) continue;
      if (plan.topRow && !list->TopRowAdded && rows) {
        list->TopRowAdded = true;
        auto* spacer = new TSignal("", ' ');
        rows->addAtHead(spacer);
        rows->Add(spacer, false);
        GetRowsHost().InvalidateDrawWnd(true);
      }
      changed |= text->CommitPlacement();
    }
  }
  return changed;
}

namespace {

// A text longer than the reader's line goes on in "TextMore" or
// "TextRTFMore" lines after its first, each quoted as the first is.  Texts
// that fit are written as they always were.
inline constexpr std::size_t kTextChunk = kMaxRecordLine - 20;

void WriteQuotedText(std::ostream& os, const char* first, const char* more, const std::string& text) {
  std::size_t at = std::min(text.size(), kTextChunk);
  os << first << "\t\"" << text.substr(0, at) << "\"\n";
  for (; at < text.size(); at += kTextChunk) os << more << "\t\"" << text.substr(at, kTextChunk) << "\"\n";
}

}  // namespace

void TTextObject::printOn(std::ostream& os) {
  if (Hidden) os << "HIDDEN\t";
  WriteQuotedText(os, "TEXT", "TextMore", WithoutLineBreaks(Text));
  WriteQuotedText(os, "TextRTF", "TextRTFMore", WithoutLineBreaks(TextRTF));
  printAttachment(os);
  os << "YSLOT\t" << YOffset << '\n';
  if (Attachment == AttachedToEdge) os << "TIME\t" << RelativePixel << '\n';
  else os << "TIME\t" << Time << '\n';
  if (Font.HasOwnFont()) {
    os << "FONT\tUSER\t";
    Font.printOn(os);
    os << '\n';
  } else {
    os << "FONT\tDEFAULT\n";
  }
  os << "!\n\n";
}

bool TTextObject::readFrom(TFileParse& in) {
  if (!in.AreBusesEvaluated()) in.EvaluateBusSignals();
  Hidden = false;
  Text = BetweenQuotes(in.lineCopy);
  Attachment = AttachedToTime;
  auto number = [&in]() { return in.wordCount > 1 ? kv::ParseDouble(in.words[1]) : 0.0; };
  for (;;) {
    const TFieldType code = in.ReadNextField();
    switch (code) {
      case kFieldEndBlock:
        if (TextRTF.Len() == 0) GetStyleHost().TextToRTFString(Text, TextRTF, DrawWndLogFont());
        else GetStyleHost().RTFToTextString(TextRTF, Text);
        return true;
      case kFieldTextRTF:
        TextRTF = BetweenQuotes(in.lineCopy);
        break;
      case kFieldTextMore:
        Text += BetweenQuotes(in.lineCopy);
        break;
      case kFieldTextRTFMore:
        TextRTF += BetweenQuotes(in.lineCopy);
        break;
      case kFieldAttach:
        if (!AttachTo(in)) return false;
        break;
      case kFieldYDist: {
        const TRect r = CalcPaintRect();
        SetYPixelOffset(static_cast<int>(number()) - (r.bottom - r.top));
        break;
      }
      case kFieldYSlot:
        YOffset = number();
        break;
      case kFieldTime:
        if (in.GetFileVersion() >= 14) {
          if (Attachment == AttachedToEdge) RelativePixel = static_cast<std::int32_t>(number());
          else Time = number();
        } else if (Attachment == AttachedToTime) {
          Time = number();
        } else if (SmartEvent && SmartEvent->EventI.Valid()) {
          // Older files: an offset in base units from the attached edge.
          const double t = static_cast<long long>(number()) + SmartEvent->EventI.GetMaxTime();
          const int y = GetYPixelOffset();
          const double slots = YOffset;
          Move(GetRowsHost().TimeToPixels(t), y);
          YOffset = slots;
        }
        break;
      case kFieldFont:
        Font.readFrom(in);
        break;
      case kFieldNotKeyword:
        in.SetReadCode(kReadUnknownWord, in.wordCount > 0 ? static_cast<const char*>(in.words[0]) : "");
        return false;
      case kFieldEndOfInput:
        in.SetReadCode(kReadEarlyEof, "");
        return false;
      default:
        in.SetReadCode(kReadInvalidWord, in.wordCount > 0 ? static_cast<const char*>(in.words[0]) : "");
        return false;
    }
  }
}

namespace {

bool ReadTextBlock(TFileParseImp& reader, TFileOptions options) {
  const int mode = reader.GetOpenMode();
  if (mode == kOpenLibrary || mode == kOpenFilter) return reader.SkipRecord();
  TAttachableList* list = gActiveDiagram().attachables;
  if (!list) return reader.SkipRecord();
  if (SetAsideAfterEarlier(reader)) return true;
  reader.SetReadCode(kReadOk, "");
  auto* text = new TTextObject;
  list->addAtTail(text);
  if (text->readFrom(reader)) {
    text->Hidden = options == kFileHidden;
    if (text->Attachment == AttachedToEdge) {
      IRowsHost& host = GetRowsHost();
      text->RelativeTime = host.PixelsToTime(text->RelativePixel) - host.PixelsToTime(0);
    }
    return true;
  }
  text->Delete();
  return SetAsideOrReport(reader, "Unable to read Text", kAnchorMissing, "The text is left out.");
}

}  // namespace

void InstallTextBlockReader() { RegisterBlockReader(TBlockKind::Text, ReadTextBlock); }
void RemoveTextBlockReader() { RegisterBlockReader(TBlockKind::Text, TBlockReader()); }
