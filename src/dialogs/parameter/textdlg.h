#pragma once
// TTextEditDialog: edits one text annotation: its rich text (bold, italic,
// superscript, subscript), its font and its attachment.  The text is
// committed on OK only; a font chosen while the dialog is open is put back
// by Cancel.  Undo steps: "Edit Text" when the text or the font changed,
// "Delete Text" when an emptied text removed the annotation, "Change Text
// Attachment" after a new attachment.
#include <string>

#include "dialogs/misc/dialogbase.h"
#include "graphics/fontobj.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class TTerRichEdit;
class TTextObject;

class TTextEditDialog : public TDialogBase {
  Q_OBJECT
 public:
  static constexpr int kMaxChars = 15999;

  TTextEditDialog(QWidget* parent, TTextObject& text);

  void SetupWindow();
  void ToDialog();
  // True when the annotation was removed (its text emptied).
  bool FromDialog();

  void CmOk() override;
  void CmCancel() override;
  void CmChangeFont();
  void CmBoldText();
  void CmItalicText();
  void CmSuperText();
  void CmSubText();
  void CmEnableFormatButtons();

  // "Attached to ..." for the annotation's anchor.
  static QString StatusText(const TTextObject& text);

 private:
  TTextObject& fText;
  TTerRichEdit* fEdit;
  QLabel* fStatus;
  QRadioButton* fKeep;
  QRadioButton* fToTime;
  QRadioButton* fToEdge;
  QRadioButton* fToSegment;
  QRadioButton* fToRow;
  QPushButton* fFont;
  QToolButton* fFormat[4];  // bold, italic, superscript, subscript
  std::string fLoadedRTF;   // the field's own RTF right after loading
  TTextFontObject fSavedFont;
  bool fFontChanged = false;
};

// Runs the text dialog on the annotation; answers the dialog's result.
int CreateTextEditDlg(QWidget* parent, TTextObject* text);
