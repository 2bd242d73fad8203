#pragma once
// What the drawing devices and the font objects need from the layers above
// them: the active diagram's style (which is itself a font object and holds
// the drawing-window font), the options (rich-text support, the default
// font, the selection colours), the drawing window and the application's
// name.  Those layers install a host that answers from the real objects; until
// they do, the default host answers with stand-ins of its own: a style with
// right-justified signal names, rich text on, the system selection colours
// and the name "kelvane".
#include "platform/gdi.h"

class TFontObject;
class TDrawWndFontObject;

class IGraphicsHost {
 public:
  virtual ~IGraphicsHost() = default;

  // --- the active diagram's style
  // The style as the font object it is: its handle is the default font.
  virtual TFontObject& DiagramStyle() = 0;
  // The style's drawing-window font (STYLE keyword "DrawWndFont").
  virtual TDrawWndFontObject& DrawWndFont() = 0;
  // The STYLE setting "RightJustifySigNames".
  virtual bool RightJustifySigNames() = 0;

  // --- the options
  // The rich-text support level; 0 draws labels as plain text.
  virtual int RTFSupport() = 0;
  // Gives the style its default font (TOptions::SetDefaultFont).
  virtual void SetDefaultFont(TFontObject& style) = 0;
  virtual COLORREF HighlightColor() = 0;
  virtual COLORREF HighlightTextColor() = 0;
  virtual HBRUSH HighlightBrush() = 0;
  // After the font dialog changed a font: the options' copy of the style is
  // assigned from the active style.
  virtual void StyleFontChanged() = 0;

  // --- the drawing window
  // The active diagram's drawing window (null: the screen).
  virtual HWND DrawWnd() = 0;
  // The drawing window recomputes the widths of the parameter labels.
  virtual void CalcParmTextLengths() = 0;

  // --- the application
  virtual const char* AppName() = 0;
};

// The host in force; never null.
IGraphicsHost& GetGraphicsHost();
// Installs a host (null: the default one) and answers the previous one.  The
// host is not owned.
IGraphicsHost* SetGraphicsHost(IGraphicsHost* host);

// The default font of a diagram style: "Arial", 10 points at the screen's
// LOGPIXELSY, normal weight, character set 1, all else 0, in the system
// window-text colour.  The options' SetDefaultFont gives a style this.
void SetDefaultDiagramFont(TFontObject& style);

// The default host, with settings a test can change.
class TDefaultGraphicsHost : public IGraphicsHost {
 public:
  TDefaultGraphicsHost();
  ~TDefaultGraphicsHost() override;

  TFontObject& DiagramStyle() override;
  TDrawWndFontObject& DrawWndFont() override;
  bool RightJustifySigNames() override { return rightJustifySigNames; }
  int RTFSupport() override { return rtfSupport; }
  void SetDefaultFont(TFontObject& style) override { SetDefaultDiagramFont(style); }
  COLORREF HighlightColor() override { return GetSysColor(COLOR_HIGHLIGHT); }
  COLORREF HighlightTextColor() override { return GetSysColor(COLOR_HIGHLIGHTTEXT); }
  HBRUSH HighlightBrush() override;
  void StyleFontChanged() override { ++styleFontChanges; }
  HWND DrawWnd() override { return drawWnd; }
  void CalcParmTextLengths() override { ++parmTextLengthRuns; }
  const char* AppName() override { return "kelvane"; }

  bool rightJustifySigNames = true;
  int rtfSupport = 1;
  HWND drawWnd = nullptr;
  int styleFontChanges = 0;     // counts for tests
  int parmTextLengthRuns = 0;

 private:
  TFontObject* fStyle;
  TDrawWndFontObject* fDrawWndFont;
  HBRUSH fHighlightBrush = nullptr;
  COLORREF fHighlightBrushColor = 0;
};

// The default host itself (for tests that change its settings).
TDefaultGraphicsHost& DefaultGraphicsHost();
