/*
 * Edits the drawing options, which are spread over TOptions and the diagram's style. The
 * constructor builds the controls, and SetupWindow fills the lists and lets ToDialog load the
 * values. OK and Apply both go through Store, which writes the controls back with FromDialog,
 * records the undo step and repaints. Several handlers change the options or the style at once, so
 * that the diagram shows the effect while the dialog is open; the signal colour and the font
 * height wait in working members until FromDialog. CmCancel writes back the kept colour, font
 * height and pixel slant.
 */
#include "dialogs/misc/drawoptdlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/controls/editnum.h"
#include "core/numformat.h"
#include "dialogs/misc/dialoghost.h"
#include "dialogs/misc/terrichedit.h"
#include "document/diagrammanager.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/optionshost.h"
#include "options/style.h"
#include "platform/qt/choosecolor.h"
#include "platform/qt/execdialog.h"
#include "reader/fileparseimp.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/namewnd.h"

// The index is the number stored in ParamDispPref, and MarkerLabelFunction works the same way for
// MarkerDispPref. Moving an entry would change what stored styles mean.
const char* const ParmLabelFunction[9] = {"Name",    "min/max Value", "min/max Formula", "min/max Margin", "Comment",
                                          "Distance", "Default",      "Custom",          "Name and Value"};
const char* const MarkerLabelFunction[8] = {"Name", "min Value", "min/max Value", "Distance",
                                            "Type", "Default",   "Comment",       "Custom"};

namespace {

// The list entries the dialog offers, in list order ("Default" is left out).
const int kParmEntries[8] = {0, 1, 2, 3, 4, 5, 7, 8};
// Leaving out index 5 shifts the entries behind it: "Comment" is number 6 but sits at list
// position 5, and "Custom" is number 7 at position 6. ToDialog makes up for this shift, while
// FromDialog goes by the entry's text.
const int kMarkerEntries[7] = {0, 1, 2, 3, 4, 6, 7};

bool HaveDocument() { return GetTimingDiagramManager() && GetTimingDocument(); }

// Looks at the first three characters at most; the label height and slant angle fields accept two.
int FieldInt(const QLineEdit* field) { return kv::ParseInt(field->text().left(3).toStdString().c_str()); }

QString Text(const TMyString& s) { return QString::fromUtf8(static_cast<const char*>(s)); }

// The value's text as TMyString writes it, with a "0" after a bare point.
QString WidthText(double v) {
  // A text such as "2." becomes "2.0".
  std::string t = static_cast<const char*>(TMyString(v));
  if (!t.empty() && t.back() == '.') t += '0';
  return QString::fromStdString(t);
}

// Answers null without an open document, so callers have one pointer to test before they touch the
// windows.
TDgmView* View() { return HaveDocument() ? GetDgmView() : nullptr; }

}  // namespace

// Gives a text such as " Font: Arial, 10 pts". The face comes from the style and the height from
// the options; a missing style leaves the name out, and missing options give a height of 0.
TMyString GetFontInfo() {
  const TDiagramStyle* style = GetDiagramStyle();
  const TOptions* o = GetOptions();
  TMyString info(" Font: ");
  if (style) info += style->LabelWndFont.GetLogFont().lfFaceName;
  info += ", ";
  info += TMyString(o ? o->SigLabelFontHeight : 0);
  info += " pts";
  return info;
}

double PointsToPixels(double points) {
  // Negative, as a font height in pixels is given for the character size. The fraction is cut
  // before scaling and MulDiv rounds the result: at 96 pixels per inch 10 points are 13.33, which
  // gives -13.
  return -static_cast<double>(MulDiv(static_cast<int>(std::trunc(points)), ScreenPixelsPerInchY(), 72));
}

double PixelsToPoints(double pixels) {
  // The way back, without the sign: at 96 pixels per inch -13 gives -9.75, rounded to -10 and
  // answered as 10. Because of the rounding, not every pixel count survives the round trip.
  return std::abs(static_cast<double>(MulDiv(static_cast<int>(std::trunc(pixels)), 72, ScreenPixelsPerInchY())));
}

TDrawingOptionsDialog::TDrawingOptionsDialog(QWidget* parent) : TDialogBase(parent, tr("Drawing Options")) {
  const TOptions* o = GetOptions();
  const TDiagramStyle* style = GetDiagramStyle();
  fFontHeightBefore = fFontHeightNow = o ? o->SigLabelFontHeight : 10;
  // These copies must be taken before SetupWindow. Loading the label height there fires its
  // textChanged handler, which already calls SetPixelSlantFromAngle on the style.
  fPixelSlantAtOpening = style->PixelSlant;
  fColorAtOpening = fWorkingColor = style->WaveFormColor;

  auto check = [this](const char* text, int id) { return Id(new QCheckBox(tr(text), this), id); };
  auto Buddy = [this](const QString& text, QWidget* field) {
    auto* label = new QLabel(text, this);
    label->setBuddy(field);
    return label;
  };
  FontInfo = Id(new QLabel(this), IDC_FONTINFO);
  auto* labelFont = Id(new QPushButton(tr("Label &Font..."), this), IDC_LABELFONT);
  LabelHeight = Id(new TEditInt(this, IDC_LABELHEIGHT, 3), IDC_LABELHEIGHT);
  LabelHeight->setMaxLength(2);
  SlantAngle = Id(new TEditInt(this, IDC_SLANTANGLE, 3), IDC_SLANTANGLE);
  SlantAngle->setMaxLength(2);
  TrackFont = check("&Track font", IDC_TRACKFONT);
  PlaceLower = check("Place constraints &lower", IDC_PLACELOWER);
  Separator = check("Se&parator lines", IDC_SEPARATOR);
  Autosplit = check("&Autosplit names at", IDC_AUTOSPLIT);
  AutosplitChar = Id(new QLineEdit(this), IDC_AUTOSPLITCHAR);
  AutosplitChar->setMaxLength(1);
  AutosplitChar->setMaximumWidth(QFontMetrics(font()).averageCharWidth() * 5);
  DynamSized = check("D&ynamically sized signals", IDC_DYNAMSIZED);
  WaveWidth = Id(new TEditF(this, IDC_WAVEWIDTH, 2), IDC_WAVEWIDTH);
  Radix = Id(new QComboBox(this), IDC_RADIX);
  // Both edge buttons end up in the waveforms box, where they exclude each other as siblings.
  Slanted = Id(new QRadioButton(tr("S&lanted"), this), IDC_SLANTED);
  Straight = Id(new QRadioButton(tr("St&raight"), this), IDC_STRAIGHT);
  TruncateZeros = check("Truncate &zeros", IDC_TRUNCATEZEROS);
  HideSmall = check("&Hide small parameters", IDC_HIDESMALL);
  ParmLabel = Id(new QComboBox(this), IDC_PARMLABEL);
  ParmCustom = Id(new TTerRichEdit(this, IDC_PARMCUSTOM), IDC_PARMCUSTOM);
  MarkerLabel = Id(new QComboBox(this), IDC_MARKERLABEL);
  MarkerCustom = Id(new TTerRichEdit(this, IDC_MARKERCUSTOM), IDC_MARKERCUSTOM);
  for (TTerRichEdit* e : {ParmCustom, MarkerCustom}) e->setFixedHeight(QFontMetrics(font()).height() * 3);
  RightJustify = check("Right-&justify signal names", IDC_RIGHTJUSTIFY);
  BusHex = check("&Bus values in hexadecimal", IDC_BUSHEX);
  HideBusSignals = check("Hide bus signals on &merge", IDC_HIDEBUSSIGNALS);
  StyleFromProject = check("&Get style from project", IDC_STYLEFROMPROJECT);
  auto* signalColor = Id(new QPushButton(tr("Signal &Colour..."), this), IDC_SIGNALCOLOR);
  auto* defaults = Id(new QPushButton(tr("&Defaults"), this), IDC_DEFAULTS);
  auto* setDefaults = Id(new QPushButton(tr("&Set Defaults"), this), IDC_SETDEFAULTS);
  auto* importStyle = Id(new QPushButton(tr("&Import Style Sheet..."), this), IDC_IMPORTSTYLE);
  auto* apply = Id(new QPushButton(tr("A&pply"), this), IDC_APPLY);

  connect(labelFont, &QPushButton::clicked, this, [this] { HandleSigLabelFontClicked(); });
  // textChanged also fires when the program sets a different text, so ToDialog, the font handler
  // and the defaults all run this handler. The check boxes below use clicked, which setChecked
  // does not fire.
  connect(LabelHeight, &QLineEdit::textChanged, this, [this] { HandleLabelHeightEditUpdate(); });
  connect(TrackFont, &QCheckBox::clicked, this, [this] { HandleTrackFontChecked(); });
  connect(PlaceLower, &QCheckBox::clicked, this, [this] { HandlePlaceLowerChecked(); });
  connect(signalColor, &QPushButton::clicked, this, [this] { HandleSignalColorClicked(); });
  connect(defaults, &QPushButton::clicked, this, [this] { HandleDefaultsClicked(); });
  connect(setDefaults, &QPushButton::clicked, this, [this] { HandleSetDefaultsClicked(); });
  connect(importStyle, &QPushButton::clicked, this, [this] { HandleImportStyleClicked(); });
  connect(apply, &QPushButton::clicked, this, [this] { CmApply(); });

  // Names and rows.
  auto* names = new QGroupBox(tr("Signal names"), this);
  auto* ng = new QGridLayout(names);
  ng->addWidget(FontInfo, 0, 0, 1, 2);
  ng->addWidget(labelFont, 0, 2);
  ng->addWidget(Buddy(tr("Label &height:"), LabelHeight), 1, 0);
  ng->addWidget(LabelHeight, 1, 1);
  ng->addWidget(TrackFont, 1, 2);
  auto* split = new QHBoxLayout;
  split->addWidget(Autosplit);
  split->addWidget(AutosplitChar);
  split->addStretch();
  ng->addLayout(split, 2, 0, 1, 2);
  ng->addWidget(RightJustify, 2, 2);
  ng->addWidget(Separator, 3, 0, 1, 2);
  ng->addWidget(DynamSized, 3, 2);

  // Waveforms.
  auto* waves = new QGroupBox(tr("Waveforms"), this);
  auto* wg = new QGridLayout(waves);
  wg->addWidget(Buddy(tr("&Width (points):"), WaveWidth), 0, 0);
  wg->addWidget(WaveWidth, 0, 1);
  wg->addWidget(signalColor, 0, 2);
  wg->addWidget(new QLabel(tr("Edges:"), this), 1, 0);
  auto* edges = new QHBoxLayout;
  edges->addWidget(Slanted);
  edges->addWidget(Straight);
  wg->addLayout(edges, 1, 1);
  auto* angle = new QHBoxLayout;
  angle->addWidget(Buddy(tr("Slant &angle:"), SlantAngle));
  angle->addWidget(SlantAngle);
  wg->addLayout(angle, 1, 2);
  wg->addWidget(Buddy(tr("Default &radix:"), Radix), 2, 0);
  wg->addWidget(Radix, 2, 1);
  wg->addWidget(BusHex, 2, 2);
  wg->addWidget(TruncateZeros, 3, 0, 1, 2);
  wg->addWidget(HideBusSignals, 3, 2);

  // Labels of parameters and markers.
  auto* labels = new QGroupBox(tr("Labels"), this);
  auto* lg = new QGridLayout(labels);
  lg->addWidget(Buddy(tr("Parameter &label:"), ParmLabel), 0, 0);
  lg->addWidget(ParmLabel, 0, 1);
  lg->addWidget(HideSmall, 0, 2);
  lg->addWidget(new QLabel(tr("Custom:"), this), 1, 0);
  lg->addWidget(ParmCustom, 1, 1, 1, 2);
  lg->addWidget(Buddy(tr("Mar&ker label:"), MarkerLabel), 2, 0);
  lg->addWidget(MarkerLabel, 2, 1);
  lg->addWidget(PlaceLower, 2, 2);
  lg->addWidget(new QLabel(tr("Custom:"), this), 3, 0);
  lg->addWidget(MarkerCustom, 3, 1, 1, 2);
  lg->setColumnStretch(1, 1);

  auto* styleRow = new QHBoxLayout;
  styleRow->addWidget(StyleFromProject);
  styleRow->addStretch();
  styleRow->addWidget(defaults);
  styleRow->addWidget(setDefaults);
  styleRow->addWidget(importStyle);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(MakeOkCancel());
  bottom->addWidget(apply);

  auto* top = new QVBoxLayout(this);
  top->addWidget(names);
  top->addWidget(waves);
  top->addWidget(labels);
  top->addLayout(styleRow);
  top->addLayout(bottom);
  // Comes last because it fills controls that must all exist by now, with the connections in
  // place.
  SetupWindow();
}

// Fills the lists once. ToDialog runs again after Apply and after an import, so adding the entries
// there would double them.
void TDrawingOptionsDialog::SetupWindow() {
  for (const char* r : {"bin", "dec", "signed", "hex", "ASCII", "Varies"}) Radix->addItem(r);
  for (int i : kParmEntries) ParmLabel->addItem(ParmLabelFunction[i]);
  for (int i : kMarkerEntries) MarkerLabel->addItem(MarkerLabelFunction[i]);
  ToDialog();
}

void TDrawingOptionsDialog::ToDialog() {
  TOptions* o = GetOptions();
  TDiagramStyle* s = GetDiagramStyle();
  if (!o || !s) return;
  StyleFromProject->setChecked(o->GetStyleFromProject);
  // The separator lines have no flag of their own: a SignalColor of 2 means on, and FromDialog
  // writes 1 for off.
  Separator->setChecked(s->SignalColor == 2);
  WaveWidth->setText(WidthText(s->WaveFormWidth));
  o->InitializeSignalHeight();
  FontInfo->setText(Text(GetFontInfo()));
  TrackFont->setChecked(o->LabelHeightFollowsFont);
  PlaceLower->setChecked(o->PlaceLower);
  LabelHeight->setText(QString::number(o->LabelHeight));
  SlantAngle->setText(QString::number(s->SlantAngle));
  Autosplit->setChecked(s->AutosplitEnabled);
  // A zero character stands for no split character and shows as an empty field.
  AutosplitChar->setText(s->AutosplitChar ? QString(QChar::fromLatin1(s->AutosplitChar)) : QString());
  DynamSized->setChecked(s->DynamSizedSignals);
  Slanted->setChecked(s->SlantedEdges);
  Straight->setChecked(!s->SlantedEdges);
  // An empty radix is replaced in the options themselves, not just in the list. A radix the list
  // does not know gives -1 below and leaves the box without a selection.
  if (!*static_cast<const char*>(o->DefaultRadix)) o->DefaultRadix = "hex";
  Radix->setCurrentIndex(Radix->findText(Text(o->DefaultRadix)));
  TruncateZeros->setChecked(o->TruncateZeros);
  HideSmall->setChecked(o->HideSmallParameters);
  const int p = s->ParamDispPref;
  // "Default", number 6, is not in the list, so the numbers behind it move up by one: 7 ("Custom")
  // is at position 6 and 8 ("Name and Value") at position 7.
  ParmLabel->setCurrentIndex(p > 6 ? p - 1 : p);
  ParmCustom->ReadFromString(static_cast<const char*>(s->CustomDisplayStringRTF));
  const int m = s->MarkerDispPref;
  MarkerLabel->setCurrentIndex(m == 6 || m == 7 ? m - 1 : m);
  MarkerCustom->ReadFromString(static_cast<const char*>(s->MarkerCustomDisplayStringRTF));
  // Stored the other way round from how it reads: 0 is hexadecimal and checks the box.
  BusHex->setChecked(s->BusDisplay == 0);
  HideBusSignals->setChecked(o->HideBusSignalsOnMerge);
  RightJustify->setChecked(s->RightJustifySigNames);
}

// Writes every control back to the options or the style, whether it was changed or not. It neither
// repaints the waveforms nor records an undo step; that is left to Store.
void TDrawingOptionsDialog::FromDialog() {
  TOptions* o = GetOptions();
  TDiagramStyle* s = GetDiagramStyle();
  if (!o || !s) return;
  s->WaveFormColor = fWorkingColor;
  s->SignalColor = Separator->isChecked() ? 2 : 1;
  s->WaveFormWidth = kv::ParseDouble(WaveWidth->text().left(15).toStdString().c_str());
  // Pens take a width, not a font height: the pixel count without its sign.
  s->WaveFormThickness = std::abs(PointsToPixels(s->WaveFormWidth));
  // Takes the working height, which the font handler and the defaults set; no control holds it.
  o->SigLabelFontHeight = fFontHeightNow;
  o->LabelHeight = FieldInt(LabelHeight);
  int angle = FieldInt(SlantAngle);
  // Keeps the angle between 40 and 90: 30 is stored as 40 and 99 as 90. The field still shows what
  // was typed until ToDialog loads it again.
  if (angle < 40) angle = 40;
  if (angle > 90) angle = 90;
  s->SlantAngle = angle;
  o->InitializeSignalHeight();
  o->LabelHeightFollowsFont = TrackFont->isChecked();
  o->PlaceLower = PlaceLower->isChecked();
  s->SlantedEdges = Slanted->isChecked();
  // Called once the new angle and label height are stored, the same order the other handlers keep.
  s->SetPixelSlantFromAngle();
  o->TruncateZeros = TruncateZeros->isChecked();
  o->HideSmallParameters = HideSmall->isChecked();
  s->RightJustifySigNames = RightJustify->isChecked();
  // A stored radix the list does not offer selects nothing and stays.
  if (Radix->currentIndex() >= 0) o->DefaultRadix = Radix->currentText().left(6).toStdString().c_str();
  TDgmView* v = View();
  if (v) v->LabelWnd->SetJustification();
  const QString parm = ParmLabel->currentText().left(20);
  // The entry is found by its text, so neither the list position nor the order of these numbers
  // matters as long as the names differ. Without a selection the text is empty, nothing matches
  // and the stored preference stays.
  for (int i : {0, 1, 2, 3, 4, 5, 8, 7})
    if (parm == ParmLabelFunction[i]) {
      s->ParamDispPref = i;
      break;
    }
  s->SetParameterCustomRTF(ParmCustom->GetRTFText().c_str());
  const QString marker = MarkerLabel->currentText().left(20);
  for (int i : kMarkerEntries)
    if (marker == MarkerLabelFunction[i]) {
      s->MarkerDispPref = i;
      break;
    }
  s->SetMarkerCustomRTF(MarkerCustom->GetRTFText().c_str());
  s->BusDisplay = BusHex->isChecked() ? 0 : 1;
  o->HideBusSignalsOnMerge = HideBusSignals->isChecked();
  if (v) v->LabelWnd->update();
  o->GetStyleFromProject = StyleFromProject->isChecked();
  s->AutosplitEnabled = Autosplit->isChecked();
  // Converted to Latin-1 because the style holds a single char; ToDialog reads it back the same
  // way.
  const std::string splitChar = AutosplitChar->text().toLatin1().toStdString();
  s->AutosplitChar = splitChar.empty() ? '\0' : splitChar[0];
  s->DynamSizedSignals = DynamSized->isChecked();
}

// The common part of OK and Apply. The order counts: the values are stored first, then the undo
// step is taken, then the pens are made anew, and only then is the drawing invalidated, so that it
// is painted with the new values.
void TDrawingOptionsDialog::Store() {
  FromDialog();
  // The undo snapshot is taken after the edit: it must hold what OK stored,
  // so that the step before it is the diagram as it was before the dialog.
  GetDialogsHost().TimingDocSaveAction("Change Style");
  GetDialogsHost().SetDocumentDirty();
  // Must follow FromDialog, which has just stored the signal colour and the line thickness.
  TSignalObj::InitSignalPens();
  if (TDgmView* v = View()) {
    // Without an open document there is no view, and measuring and repainting are skipped; the
    // values are stored all the same.
    GetOptionsHost().CalcParmTextLengths();
    v->DrawWnd->CalcRepaintingNeeded(false);
    v->DrawWnd->Invalidate(true);
  }
}

// The light repaint for changes made while the dialog is open: unlike Store it records no undo
// step and leaves the pens and text lengths as they are.
void TDrawingOptionsDialog::Repaint() {
  if (TDgmView* v = View()) {
    v->LabelWnd->update();
    v->DrawWnd->Invalidate(true);
  }
}

void TDrawingOptionsDialog::CmOk() {
  Store();
  EndOk();
}

void TDrawingOptionsDialog::CmApply() {
  Store();
  // Shows the values as they were stored: an angle typed as 20 comes back as 40.
  ToDialog();
}

void TDrawingOptionsDialog::CmCancel() {
  TOptions* o = GetOptions();
  TDiagramStyle* s = GetDiagramStyle();
  if (o && s) {
    // The colour, like the two values below, may have been changed in the options or style while
    // the dialog was open, for example the pixel slant by an edit of the label height.
    s->WaveFormColor = fColorAtOpening;
    o->SigLabelFontHeight = fFontHeightBefore;
    s->PixelSlant = fPixelSlantAtOpening;
  }
  EndCancel();
  // Comes after the values are back, so the waveforms are drawn with them again.
  if (TDgmView* v = View()) v->DrawWnd->Invalidate(true);
}

void TDrawingOptionsDialog::HandleSigLabelFontClicked() {
  TOptions* o = GetOptions();
  TDiagramStyle* s = GetDiagramStyle();
  TDgmView* v = View();
  if (!o || !s || !v) return;
  // Remembers the height before the font choice runs, because that call changes the option in
  // place. The difference below is measured against it.
  fFontHeightBefore = o->SigLabelFontHeight;
  v->CmOptLabelWndFont();
  FontInfo->setText(Text(GetFontInfo()));
  fFontHeightNow = o->SigLabelFontHeight;
  // Keeps the label as much higher than the font as it was. With font 10 and label 12 the offset
  // is 2, so a new font of 14 gives a label height of 16. An unchanged font height leaves the
  // label height as it was.
  if (o->LabelHeightFollowsFont) {
    o->LabelHeight = FieldInt(LabelHeight);
    s->LabelOffset = o->LabelHeight - fFontHeightBefore;
    o->LabelHeight = fFontHeightNow + s->LabelOffset;
    // Setting the new text runs HandleLabelHeightEditUpdate, which works out the same offset again
    // from the new font height (16 - 14 = 2) and repaints.
    LabelHeight->setText(QString::number(o->LabelHeight));
  }
}

// Runs with each change of the field, typed or set by the program, and writes to the options at
// once. The offset is kept up to date with it: label 12 over font 10 gives 2.
void TDrawingOptionsDialog::HandleLabelHeightEditUpdate() {
  TOptions* o = GetOptions();
  TDiagramStyle* s = GetDiagramStyle();
  if (!o || !s) return;
  o->LabelHeight = FieldInt(LabelHeight);
  s->LabelOffset = o->LabelHeight - o->SigLabelFontHeight;
  o->InitializeSignalHeight();
  s->SetPixelSlantFromAngle();
  Repaint();
}

void TDrawingOptionsDialog::HandleTrackFontChecked() {
  // Stored at the click because HandleSigLabelFontClicked reads the option, not the check box, to
  // decide whether the label height follows.
  if (TOptions* o = GetOptions()) o->LabelHeightFollowsFont = TrackFont->isChecked();
}

void TDrawingOptionsDialog::HandlePlaceLowerChecked() {
  if (TOptions* o = GetOptions()) o->PlaceLower = PlaceLower->isChecked();
}

void TDrawingOptionsDialog::HandleSignalColorClicked() {
  TOptions* o = GetOptions();
  COLORREF c = fWorkingColor;
  // The choice stays in the working colour until FromDialog stores it; a cancelled colour dialog
  // changes nothing here.
  if (kv::ChooseColor(this, c, o ? o->CustomColors : nullptr)) fWorkingColor = c;
}

// Resets the style object at once but most options only in their controls, where they wait for OK
// or Apply. The fixed values are written here, and the others come from the style after its reset
// and from the two structures the options fill.
void TDrawingOptionsDialog::HandleDefaultsClicked() {
  const TOptions* o = GetOptions();
  TDiagramStyle* s = GetDiagramStyle();
  if (!o || !s) return;
  TDrawingPrj prj;
  o->FillDrawingPrjStruct(&prj);
  s->InitializeStyleDefaults();
  RightJustify->setChecked(s->RightJustifySigNames);
  Separator->setChecked(prj.SignalColor == 2);
  WaveWidth->clear();
  WaveWidth->setText(QString::fromUtf8(static_cast<const char*>(TMyString(1.0))));
  fFontHeightNow = 10;
  FontInfo->setText(Text(GetFontInfo()));
  // If the field showed something else, this runs HandleLabelHeightEditUpdate, so the label height
  // reaches the options straight away.
  LabelHeight->setText("12");
  // setChecked does not fire clicked, so the option itself keeps its value until FromDialog reads
  // the box.
  TrackFont->setChecked(true);
  PlaceLower->setChecked(true);
  fWorkingColor = 0;
  s->LabelWndFont.HighReset(nullptr);
  TDgmView* v = View();
  if (v) v->LabelWnd->FontChanged();
  Slanted->setChecked(true);
  Straight->setChecked(false);
  SlantAngle->setText("75");
  // The angle field has no handler, so the style is set here as well; otherwise the repaint below
  // would not have the new angle.
  s->SlantAngle = 75;
  s->SetPixelSlantFromAngle();
  Autosplit->setChecked(true);
  AutosplitChar->setText("_");
  DynamSized->setChecked(false);
  ParmLabel->setCurrentIndex(0);
  ParmCustom->ReadFromString(DEFAULT_CUSTOM_STRING_RTF);
  // Looked up by name because number and position differ here: "Comment" is number 6 but list
  // position 5.
  MarkerLabel->setCurrentIndex(MarkerLabel->findText(MarkerLabelFunction[6]));
  MarkerCustom->ReadFromString(DEFAULT_MARKER_CUSTOM_STRING_RTF);
  BusHex->setChecked(true);
  TDrawingIni ini;
  o->FillDrawingIniStruct(&ini);
  HideSmall->setChecked(ini.HideSmallParameters);
  TruncateZeros->setChecked(ini.TruncateZeros);
  HideBusSignals->setChecked(ini.HideBusSignalsOnMerge);
  StyleFromProject->setChecked(true);
  Repaint();
}

void TDrawingOptionsDialog::HandleSetDefaultsClicked() {
  TOptions* o = GetOptions();
  TDiagramStyle* s = GetDiagramStyle();
  // Copies the style as it stands, not the controls: values that FromDialog has yet to store are
  // not part of the copy.
  if (o && s) o->DefaultStyle = *s;
}

void TDrawingOptionsDialog::HandleImportStyleClicked() {
  TOptions* o = GetOptions();
  if (!o) return;
  const std::string file = kv::OpenFileDialog(this, "Import Style Sheet", "Timing Project (*.tim)");
  // An empty name means that no file was chosen; controls and style stay as they are.
  if (file.empty()) return;
  {
    TFileParseImp reader;
    // If the file does not open, no styles are imported, and the steps below just load the current
    // values again.
    if (reader.OpenAsNew(file.c_str())) o->ImportStylesFromPRJ(reader);
  }
  ToDialog();
  // ToDialog does not touch the working colour. Without this line the next OK would write the
  // earlier colour over the imported one.
  fWorkingColor = GetDiagramStyle()->WaveFormColor;
  Repaint();
}

void CreateDrawingOptionsDlg() {
  TDgmView* v = GetDgmView();
  // The drawing window is the parent when there is a view; otherwise the dialog belongs to
  // whichever window is active.
  TDrawingOptionsDialog dialog(v ? static_cast<QWidget*>(v->DrawWnd) : QApplication::activeWindow());
  kv::ExecDialog(dialog);
}
