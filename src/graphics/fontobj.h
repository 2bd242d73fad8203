#pragma once
// Font objects: the font and colour of one part of a diagram or of one
// window (the style's default font, the drawing, label, parameter and
// expression windows, text objects, the editor).  A font object keeps the
// logical font, the handle made from it and the text colour, selects itself
// into a drawing device and restores the device afterwards, writes and reads
// itself in one text form (native diagram file and settings file), and lets
// the user change it in the font dialog.
//
// An object without a font of its own stands for the diagram's default
// font: the active diagram style is itself a font object, and its handle is
// the default font.
#include <iosfwd>
#include <string>

#include "platform/gdiclass.h"

class TGD;

class TFontObject {
 public:
  TFontObject();
  TFontObject(const TFontObject& other);
  virtual ~TFontObject();

  // Back to the default font: the own handle is deleted (the default font
  // is selected into dc first), the colour becomes the window-text colour.
  virtual void Reset(HDC dc);
  // Selects font and colour for the rest of a paint; nothing is saved.
  virtual void SelectFontPermanent(TGD& device, bool transparent);
  // Copies the font and colour; the copy gets a handle of its own.
  virtual TFontObject& operator=(const TFontObject& other);

  // The own handle, or the default font's.
  HFONT GetHFont();
  // Called on the style: its handle, made first when it has none.
  HFONT GetDefaultHFont();
  COLORREF GetFontColor();
  void UpdateSysFontColor(HDC dc);
  // A font of its own from a logical font; false when none could be made.
  bool SetFont(HDC dc, const LOGFONT& font, COLORREF color);
  // The font dialog; true when the user confirmed a font.
  bool LoadFontDialog(HWND owner, HDC dc);
  virtual void SetFontObjectEdit(HWND edit);

  // Select the font for drawing one item, and put the device back after it.
  virtual void SetFontObject(TGD& device);
  virtual void ReleaseFontObject(TGD& device);

  int GetFontHeight(TGD& device);
  int GetFontHeight(HDC dc);
  int CalculateFontHeight(TGD& device);
  virtual int CalculateFontHeight(HDC dc);  // null: on the screen
  int CalculateFontHeight(HWND window);
  int GetLogicalFontHeight();

  // The text form {h,w,esc,orient,weight,italic,underline,strike,charset,
  // outprec,clipprec,quality,pitch,face,colour}: printOn ends it with a line
  // end, IniPrint does not.
  void printOn(std::ostream& os) const;
  void IniPrint(std::ostream& os) const;
  std::string TextForm() const;
  // Reads the text form; false, changing nothing, unless it holds exactly 15
  // fields.
  bool SetFontFromString(const char* text);
  // The font of a native-file record line: word1 is the word after the
  // record keyword ("USER" or "DEFAULT", any case), line the whole line.  A
  // "USER" line that cannot be read sets readCode to 6.  Always true.
  bool readFrom(const char* word1, const char* line, int& readCode);
  // The same on the native reader (TFileParse): its word 1 and its current
  // line before splitting; a failure is the reader's read code 6.
  template <class TParse>
  bool readFrom(TParse& parse) {
    int code = 0;
    readFrom(static_cast<const char*>(parse.GetStringFromArray(1)), parse.lineCopy, code);
    if (code) ReportReadCode(parse, &TParse::SetReadCode, code);
    return true;
  }
  // The default font's description with another face, size and colour.
  bool SetFontCharacteristics(const char* face, int points, COLORREF color);

  bool HasOwnFont() const { return fFont != nullptr; }
  const LOGFONT& GetLogFont() const { return fLogFont; }
  COLORREF GetColor() const { return fColor; }
  int GetHeight() const { return fHeight; }

  // The record shared by every font dialog.
  static CHOOSEFONT ChooseFontState;

 protected:
  template <class TParse, class TBase, class TCode, class TText>
  static void ReportReadCode(TParse& parse, void (TBase::*set)(TCode, const TText&), int code) {
    (parse.*set)(static_cast<TCode>(code), TText());
  }
  void ReplaceFont(HFONT font);

  COLORREF fColor;
  LOGFONT fLogFont;
  HFONT fFont = nullptr;  // owned; null: the default font
  int fHeight = 0;
  COLORREF fSavedTextColor;
  HFONT fSavedFont = nullptr;
  int fSavedBkMode = 0;
};

// A window's font with the window's background colour and brush.
class THighFontObject : public TFontObject {
 public:
  THighFontObject();
  THighFontObject(const THighFontObject& other);
  ~THighFontObject() override;
  using TFontObject::operator=;
  virtual THighFontObject& operator=(const THighFontObject& other);

  bool GetBackGndColor(COLORREF& color) const;
  void UpdateSysColors(HWND window, HDC dc);
  void HighReset(HWND window);
  void ChangeBackColor(HWND window, HDC dc, COLORREF color);
  void SetBackGnd(TGD& device, RECT rect, bool fill, bool highlighted);
  void ResetBackGnd(TGD& device);
  THighFontObject& CopyFontInfo(HWND window, const THighFontObject& other);

  bool FollowsSysColors() const { return fFollowSys; }
  HBRUSH GetBrush() const { return fBrush; }

 protected:
  void ReplaceBrush(COLORREF color);

  bool fFollowSys = true;
  COLORREF fBackColor;
  HBRUSH fBrush = nullptr;
};

// The drawing window's font: a change makes the drawing window re-measure
// the parameter labels.
class TDrawWndFontObject : public THighFontObject {
 public:
  using THighFontObject::operator=;
  void Reset(HDC dc) override;
  void SelectFontPermanent(TGD& device, bool transparent) override;
};

// A text object's font; without a font of its own it is the drawing
// window's font of the style that was active when it was made.
class TTextFontObject : public TFontObject {
 public:
  TTextFontObject();
  TTextFontObject(const TTextFontObject& other) = default;
  using TFontObject::operator=;

  void SetFontObject(TGD& device) override;
  void ReleaseFontObject(TGD& device) override;
  void SetFontObjectEdit(HWND edit) override;
  // With a font of its own: tmHeight plus tmExternalLeading.
  int CalculateFontHeight(HDC dc) override;
  using TFontObject::CalculateFontHeight;

  TFontObject* GetFallback() const { return fFallback; }

 private:
  TFontObject* fFallback;  // not owned
};

enum TCurrentFontSize : int {
  FONT_SIZE_NORMAL = 0,  // the base font
  FONT_SIZE_SMALLER = 1,  // two thirds of its point size
  FONT_SIZE_SMALLEST = 2,  // half of it
};

// The label font, with two reduced forms for names that do not fit.
class TShrinkableFontObject : public THighFontObject {
 public:
  TShrinkableFontObject() = default;
  TShrinkableFontObject(const TShrinkableFontObject& other) = default;
  using THighFontObject::operator=;
  TShrinkableFontObject& operator=(const TShrinkableFontObject& other);

  void SwitchSize(TGD& device, TCurrentFontSize size);
  void UpdateShrunkenForms(HDC& dc);

  THighFontObject& Form1() { return fForm1; }
  THighFontObject& Form2() { return fForm2; }

 private:
  THighFontObject fForm1;
  THighFontObject fForm2;
};
