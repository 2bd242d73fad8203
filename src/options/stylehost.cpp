#include "options/stylehost.h"

#include <string>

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

namespace {
// Every style read converts the same few texts again (most often the
// defaults of both custom displays): the last conversions each way are
// kept.  A read of a style turns four rich texts into plain ones (each
// label's text made from its plain line, then its own rich-text line), and
// the parameters' and texts' rich texts come between two reads: two kept
// conversions were overwritten before they were asked for again.
struct TRecentConversions {
  struct TConverted {
    bool made = false;
    std::string from, to;
  };
  static constexpr int kKept = 8;
  TConverted recent[kKept];
  int next = 0;

  template <typename TConvert>
  const std::string& Of(const char* from, TConvert convert) {
    for (const TConverted& c : recent)
      if (c.made && c.from == from) return c.to;
    TConverted& c = recent[next];
    next = (next + 1) % kKept;
    c.from = from;
    c.to = convert(from);
    c.made = true;
    return c.to;
  }
};
}  // namespace

void IStyleHost::TextToRTFString(const char* text, TMyString& rtf, const LOGFONT* font) {
  if (font) {
    rtf = rtf::TextToRtf(text ? text : "", font).c_str();
    return;
  }
  thread_local TRecentConversions recent;
  rtf = recent.Of(text ? text : "", [](const char* t) { return rtf::TextToRtf(t, nullptr); }).c_str();
}

void IStyleHost::RTFToTextString(const char* rtf, TMyString& text) {
  thread_local TRecentConversions recent;
  text = recent.Of(rtf ? rtf : "", [](const char* r) { return rtf::RtfToText(r); }).c_str();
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
