#pragma once
// The colour and font choosers with an item selector, and the one-line
// input boxes.
//
// The colour chooser holds one colour for each of six parts of the display
// while it is open: selecting an item shows its colour, and a colour the
// user picks goes into the selected item's slot, so that several parts can
// be changed in one visit.  Nothing changes before SetColorsPermanent,
// which the caller runs after OK.  The font chooser works the same way on
// four fonts of the diagram style.
#include <QString>

#include "dialogs/misc/dialogbase.h"
#include "graphics/fontobj.h"
#include "platform/gdi.h"

class QColorDialog;
class QComboBox;
class QFontDialog;
class QLabel;
class QLineEdit;
class THistoryControl;

class TTimingChooseColorDialog : public TDialogBase {
 public:
  enum : int { IDC_ITEMSELECTOR = 1301 };
  static constexpr int kSlots = 6;

  TTimingChooseColorDialog(QWidget* parent, const QString& title);

  void SetupWindow();
  void HandleColor2Change();
  // The six slots go back to where they were loaded from; the options'
  // default style then copies the active diagram's, so that new diagrams
  // start with these colours.
  void SetColorsPermanent();

  COLORREF Slots[kSlots] = {};
  QComboBox* ItemSelector = nullptr;
  QColorDialog* Chooser = nullptr;

 private:
  bool fShowing = false;  // a slot is being shown, not picked
};

class TTimingChooseFontDialog : public TDialogBase {
 public:
  enum : int { IDC_ITEMSELECTOR = 1302 };
  static constexpr int kItems = 4;

  TTimingChooseFontDialog(QWidget* parent, const QString& title);

  void SetupWindow();
  void HandleFont2Change();
  // The four fonts go into the active diagram's style (the default, the
  // drawing, the label and the parameter table fonts) and the options'
  // default style.
  void SetFontsPermanent();

  LOGFONT Fonts[kItems] = {};
  bool Chosen[kItems] = {};  // the user picked a font for this item
  QComboBox* ItemSelector = nullptr;
  QFontDialog* Chooser = nullptr;

 private:
  bool fShowing = false;
};

// The application's colours and fonts commands: the chooser runs modally
// and, after OK, what it holds is applied.  True after OK.
bool ExecuteTimingColorDialog(QWidget* parent);
bool ExecuteTimingFontDialog(QWidget* parent);

// --- input boxes --------------------------------------------------------------------

// The size of the text the input boxes hand back, terminator included.
inline constexpr int kInputBufferSize = 16000;

// The plain input box is the view's TInputDialog (view/ui/buttonbar.h).

// A prompt over a combo box that offers the entries of a named history
// list and adds the text entered to it.
class TInputDialogWithHistory : public TDialogBase {
 public:
  enum : int { IDC_PROMPT = 4001, IDC_INPUT = 4003 };
  TInputDialogWithHistory(QWidget* parent, const char* caption, const char* prompt, char* buffer,
                          const char* historyList);
  void SetupWindow();
  void CmOk() override;

  QLabel* Prompt = nullptr;
  THistoryControl* Input = nullptr;

 private:
  const char* fPrompt;
  char* fBuffer;
};

// Both answer the text entered, or "" after Cancel (never null).  The text
// lives in one buffer of kInputBufferSize bytes that the next input box
// overwrites.  The initial text is cut to kInputBufferSize - 1 bytes; the
// history variant hands back at most the 255 bytes its history keeps.
char* ExecuteInputDialog(const char* prompt, const char* caption, const char* initial);
char* ExecuteInputDialogWithHistory(const char* prompt, const char* caption, const char* initial,
                                    const char* historyList);
