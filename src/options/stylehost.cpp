#include "options/stylehost.h"

#include "graphics/rtf.h"
#include "options/style.h"

IStyleHost::~IStyleHost() = default;

void IStyleHost::InitializeSignalHeight(TDiagramStyle& style) {
  slotHeight = style.LabelWndFont.CalculateFontHeight(static_cast<HDC>(nullptr)) + style.LabelOffset + 8;
  style.SetPixelSlantFromAngle();
}

void IStyleHost::ResetFontsAndColors(TDiagramStyle& style) {
  style.DrawWndFont.HighReset(GetDrawWnd());
  style.LabelWndFont.HighReset(GetLabelWnd());
  style.GridWndFont.HighReset(GetGridWnd());
  style.ExprWndFont.HighReset(GetExprWnd());
}

void IStyleHost::TextToRTFString(const char* text, TMyString& rtf, const LOGFONT* font) {
  rtf = rtf::TextToRtf(text ? text : "", font).c_str();
}

void IStyleHost::RTFToTextString(const char* rtf, TMyString& text) {
  text = rtf::RtfToText(rtf ? rtf : "").c_str();
}

namespace {
IStyleHost& DefaultStyleHost() {
  static IStyleHost host;
  return host;
}
IStyleHost* gStyleHost = nullptr;
}  // namespace

IStyleHost& GetStyleHost() { return gStyleHost ? *gStyleHost : DefaultStyleHost(); }

IStyleHost* SetStyleHost(IStyleHost* host) {
  IStyleHost* previous = gStyleHost;
  gStyleHost = host;
  return previous;
}
