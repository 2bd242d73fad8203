#pragma once
// What the diagram style needs of the options, the windows and the rich-text
// control.
//
// The style is one of the values the options hold, and it is read by the
// model, so it is made before the options object (slot height, parameter
// cell height, system colours, print settings), and it lies below the view
// (drawing, label, parameter and expression windows, header window, tool
// palette, report window) and the rich-text control.  It reaches them
// through this host.
// The program installs one that forwards to the real objects; until then the
// default host stands in: it keeps the values the options would keep (slot
// height, cell height, drawing background), measures on the screen, converts
// rich text with the project's own converter, and does nothing for the
// windows.  That is enough for a style to be read, written and computed with
// no window at all.
#include "core/mystring.h"
#include "platform/gdi.h"

class TDiagramStyle;

class IStyleHost {
 public:
  IStyleHost() = default;
  virtual ~IStyleHost();
  IStyleHost(const IStyleHost&) = delete;
  IStyleHost& operator=(const IStyleHost&) = delete;

  // --- Options ------------------------------------------------------------
  // The height of one row slot in pixels (the label font's height plus the
  // style's LabelOffset plus 8).
  virtual int GetSlotHeight() { return slotHeight; }
  // The options recompute the slot height from the style's label font and
  // LabelOffset, then the style's PixelSlant from it
  // (TOptions::InitializeSignalHeight).
  virtual void InitializeSignalHeight(TDiagramStyle& style);
  // The parameter table's cell height in pixels.
  virtual void SetParamCellHeight(int pixels) { paramCellHeight = pixels; }
  // The options' drawing-window background colour.
  virtual void SetDrawWndBackground(COLORREF color) { drawWndBackground = color; }
  // The options take their fixed interface colours from the system again.
  virtual void ResetStaticColors() {}
  // The options' default font, then the style's drawing, label, parameter
  // and expression fonts go back to the default font and background
  // (TOptions::ResetFontsAndColors).
  virtual void ResetFontsAndColors(TDiagramStyle& style);
  // The shared pens of the rows are made again from the style.
  virtual void InitSignalPens() {}
  // A field of the STYLE record that is one of the print settings'
  // (TTimingPrintSettings::ReadIn); false when it is not theirs.
  virtual bool PrintSettingsReadIn(int fieldType, const char* value) {
    (void)fieldType, (void)value;
    return false;
  }

  // --- Windows of the active diagram (null: none; measuring is then done
  // on the screen) -----------------------------------------------------------
  virtual HWND GetDrawWnd() { return nullptr; }
  virtual HWND GetGridWnd() { return nullptr; }
  virtual HWND GetExprWnd() { return nullptr; }
  virtual HWND GetLabelWnd() { return nullptr; }
  // The header window, the tool palette and the report window take their
  // backgrounds afresh (the report window its default one).
  virtual void ResetWindowBackgrounds() {}
  // The label window takes the label font's background, and the style's
  // justification of row names.
  virtual void LabelWndSetBackgroundColor() {}
  virtual void LabelWndSetJustification() {}
  // The diagram window redraws.
  virtual void RedrawDgm() {}

  // --- Rich text (the rich-text control's conversions) -----------------------
  // Plain text to RTF, in the given font (null: the control's own).
  virtual void TextToRTFString(const char* text, TMyString& rtf, const LOGFONT* font);
  // RTF to its plain text.
  virtual void RTFToTextString(const char* rtf, TMyString& text);

  // What the default host keeps.
  int slotHeight = 20;
  int paramCellHeight = 0;
  COLORREF drawWndBackground = RGB(255, 255, 255);
};

// The host in force (never null: the default one until another is set).
IStyleHost& GetStyleHost();
// Installs a host (null: the default one again); answers the previous one
// (null when it was the default).  The host must outlive its installation.
IStyleHost* SetStyleHost(IStyleHost* host);
