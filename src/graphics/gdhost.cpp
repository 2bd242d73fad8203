/*
 * Keeps the one process-wide host pointer that GetGraphicsHost resolves on each call, and
 * implements the default host that answers while the pointer is null.
 */
#include "graphics/gdhost.h"

#include "graphics/fontobj.h"

namespace {
IGraphicsHost* gHost = nullptr;
}  // namespace

TDefaultGraphicsHost& DefaultGraphicsHost() {
  // Kept for the whole run: font objects released during static destruction
  // may still ask for the style.
  static auto* host = new TDefaultGraphicsHost();
  return *host;
}

IGraphicsHost& GetGraphicsHost() { return gHost ? *gHost : DefaultGraphicsHost(); }

// The answer is the raw pointer, so null means the default host was in force; passing it back
// later restores that state.
IGraphicsHost* SetGraphicsHost(IGraphicsHost* host) {
  IGraphicsHost* old = gHost;
  gHost = host;
  return old;
}

void SetDefaultDiagramFont(TFontObject& style) {
  LOGFONT lf;
  std::unique_ptr<TGdiDC> screen = CreateScreenDC();
  int dpi = screen ? screen->GetDeviceCaps(LOGPIXELSY) : 96;
  // A negative height asks for character height without internal leading: 96 dpi gives -(960 / 72)
  // = -13.
  lf.lfHeight = -(10 * dpi / 72);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  SetFaceName(lf, "Arial");
  style.SetFont(screen.get(), lf, GetSysColor(COLOR_WINDOWTEXT));
}

TDefaultGraphicsHost::TDefaultGraphicsHost()
    : fStyle(new TFontObject()), fDrawWndFont(new TDrawWndFontObject()) {}

TDefaultGraphicsHost::~TDefaultGraphicsHost() {
  delete fDrawWndFont;
  delete fStyle;
  if (fHighlightBrush) DeleteObject(fHighlightBrush);
}

TFontObject& TDefaultGraphicsHost::DiagramStyle() { return *fStyle; }

TDrawWndFontObject& TDefaultGraphicsHost::DrawWndFont() { return *fDrawWndFont; }

// The brush is cached and stays the host's property. A changed highlight colour deletes it, so
// callers should ask again rather than keep the handle.
HBRUSH TDefaultGraphicsHost::HighlightBrush() {
  COLORREF c = HighlightColor();
  if (!fHighlightBrush || fHighlightBrushColor != c) {
    if (fHighlightBrush) DeleteObject(fHighlightBrush);
    fHighlightBrush = CreateSolidBrush(c);
    fHighlightBrushColor = c;
  }
  return fHighlightBrush;
}
