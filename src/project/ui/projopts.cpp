/*
 * Moves simulation settings between a project, the controls of a dialog and the text of a
 * simulator command line, with the project as the meeting point of the three. ToDialog and
 * FromDialog carry settings between project and controls; All2CommandLine and CommandLine2All
 * carry them between project and text. A change on one side is therefore written to the project
 * first and then read out to the other side. TProjectOptionsData copies most of these settings by
 * value, for telling changes and for undoing them. WriteCommandFile turns the same project state
 * into a file, and work that belongs to the surrounding program goes through optional hooks.
 */
#include "project/ui/projopts.h"

#include <cstring>
#include <strings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/mystring.h"
#include "graphics/outfile.h"
#include "platform/msgbox.h"
#include "platform/qt/execdialog.h"
#include "project/cmdline.h"
#include "project/projecthost.h"
#include "project/simproject.h"

namespace {

// The order matters: ToDialog searches these by prefix from the second entry on, so a language
// text that fits several entries gets the first one met on that route.
const char* const kLanguages[] = {"Verilog", "VHDL 87", "VHDL 93", "Vera"};

// Walks from the head sentinel to the tail sentinel and copies each text, so the result stays
// valid after the project's list is flushed.
std::vector<std::string> ListOf(DList<TMyString*>* list) {
  std::vector<std::string> v;
  for (auto* e = list->head.next; e != &list->tail; e = e->next) v.push_back(static_cast<const char*>(*e->item));
  return v;
}

// Replaces the contents but keeps the list object, which the project goes on using; each item
// becomes a newly allocated string.
void Refill(DList<TMyString*>* list, const std::vector<std::string>& items) {
  FlushStrings(*list);
  for (const std::string& s : items) list->addAtTail(new TMyString(s.c_str()));
}

// The separator is left out while the result is still empty: "a" and "b" give "a;b", and an empty
// list gives an empty text.
std::string Joined(DList<TMyString*>* list) {
  std::string s;
  for (const std::string& item : ListOf(list)) s += (s.empty() ? "" : ";") + item;
  return s;
}

// The pieces of a ";" list; runs of ";" count once, as in the string
// class's word split.
std::vector<std::string> Pieces(const std::string& text) {
  std::vector<std::string> out;
  std::string piece;
  // The added ";" closes the last piece, so no extra step is needed after the loop: "a;;b" gives
  // "a" and "b", and an empty text gives no pieces.
  for (char c : text + ";") {
    if (c == ';') {
      if (!piece.empty()) out.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  return out;
}

std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }
QString Q(const std::string& s) { return QString::fromUtf8(s.c_str()); }

}  // namespace

TProjectOptionsHooks& ProjectOptionsHooks() {
  // Made on the first call and returned by reference, so a hook assigned through one call is seen
  // by every later one. Callers test each hook before use, as an empty std::function throws when
  // called.
  static TProjectOptionsHooks hooks;
  return hooks;
}

// The lists are copied item by item, so later edits of the project do not reach this copy. The
// defines text and the include-parameters flag are not part of it.
void TProjectOptionsData::FillFrom(TSimulationProject* p) {
  delayType = p->GetDelayType();
  logFileText = static_cast<const char*>(p->GetLogFileText());
  addTopLevelSignals = p->GetAddTopLevelSignals();
  fileNamesShown = p->GetFileNamesShown();
  hideEmptyLists = p->GetHideEmptyLists();
  showWatch = p->showWatch;
  dumpWatch = p->dumpWatch;
  interactiveMode = p->interactiveMode;
  clearReportBeforeBuild = p->clearReportBeforeBuild;
  includeDirs = ListOf(p->GetIncludeDirectoryList());
  libraryDirs = ListOf(p->GetLibraryDirectoryList());
  libraryExtensions = ListOf(p->GetLibraryExtensionList());
  plusArguments = p->plusArguments;
  language = p->GetSimulationLanguageDialect();
}

// The reverse of FillFrom. The language box hook comes after the language is set, so that it finds
// the restored value in the project.
void TProjectOptionsData::DumpTo(TSimulationProject* p) const {
  p->SetDelayType(delayType);
  p->SetLogFileText(logFileText.c_str());
  p->SetAddTopLevelSignals(addTopLevelSignals);
  p->SetFileNamesShown(fileNamesShown);
  p->SetHideEmptyLists(hideEmptyLists);
  p->showWatch = showWatch;
  p->dumpWatch = dumpWatch;
  p->interactiveMode = interactiveMode;
  p->clearReportBeforeBuild = clearReportBeforeBuild;
  Refill(p->GetIncludeDirectoryList(), includeDirs);
  Refill(p->GetLibraryDirectoryList(), libraryDirs);
  Refill(p->GetLibraryExtensionList(), libraryExtensions);
  p->plusArguments = plusArguments;
  p->SetSimulationLanguageDialect(language.c_str());
  if (ProjectOptionsHooks().harborSetLanguageBox) ProjectOptionsHooks().harborSetLanguageBox();
}

// Directory and extension lists must agree in order as well as content. The language alone is
// compared without regard to case, so "vhdl 93" equals "VHDL 93".
bool TProjectOptionsData::operator==(const TProjectOptionsData& o) const {
  return delayType == o.delayType && logFileText == o.logFileText && addTopLevelSignals == o.addTopLevelSignals &&
         fileNamesShown == o.fileNamesShown && hideEmptyLists == o.hideEmptyLists && showWatch == o.showWatch &&
         dumpWatch == o.dumpWatch && interactiveMode == o.interactiveMode &&
         clearReportBeforeBuild == o.clearReportBeforeBuild && includeDirs == o.includeDirs &&
         libraryDirs == o.libraryDirs && libraryExtensions == o.libraryExtensions && plusArguments == o.plusArguments &&
         strcasecmp(language.c_str(), o.language.c_str()) == 0;
}

TProjectOptionsDlg::TProjectOptionsDlg(QWidget* parent, TSimulationProject* project)
    : TDialogBase(parent, "Project Options"), fProject(project) {
  auto* top = new QVBoxLayout(this);

  auto* row = new QHBoxLayout;
  auto* delays = new QGroupBox("Delays");
  auto* dl = new QVBoxLayout(delays);
  const char* delayTexts[] = {"&Minimum", "&Typical", "Ma&ximum"};
  // The index is the delay type itself: button i stands for type i and has the control id 1007 +
  // i. ToDialog and FromDialog rely on this.
  for (int i = 0; i < 3; ++i) dl->addWidget(fDelay[i] = Id(new QRadioButton(delayTexts[i]), 1007 + i));
  row->addWidget(delays);

  auto* flags = new QGroupBox("Simulation");
  auto* fl = new QVBoxLayout(flags);
  fl->addWidget(fTopLevel = Id(new QCheckBox("Add &top-level signals to the diagram"), 1004));
  fl->addWidget(fParameters = Id(new QCheckBox("Also add &parameter declarations"), 1354));
  fl->addWidget(fShowWatch = Id(new QCheckBox("&Show watched signals"), 1026));
  fl->addWidget(fDumpWatch = Id(new QCheckBox("&Dump watched signals"), 1027));
  fl->addWidget(fInteractive = Id(new QCheckBox("&Interactive mode"), 1060));
  fl->addWidget(fClearReport = Id(new QCheckBox("&Clear report before build"), 1209));
  row->addWidget(flags, 1);
  top->addLayout(row);

  auto* grid = new QGridLayout;
  auto edit = [&](int r, const char* label, int id, int limit) {
    auto* e = Id(new QLineEdit, id);
    e->setMaxLength(limit);
    auto* l = new QLabel(label);
    l->setBuddy(e);
    grid->addWidget(l, r, 0);
    grid->addWidget(e, r, 1);
    // Text fields are taken over when they lose the focus, which eventFilter watches for, and not
    // at each keystroke.
    e->installEventFilter(this);
    return e;
  };
  fIncludes = edit(0, "I&nclude directories:", 104, 256);
  fLibraries = edit(1, "&Library directories:", 105, 256);
  fExtensions = edit(2, "Library &extensions:", 1028, 256);
  fLogFile = edit(3, "Log &file:", 1073, 256);
  fLanguage = Id(new QComboBox, 1053);
  fLanguage->setMaxVisibleItems(4);
  auto* ll = new QLabel("Lan&guage:");
  ll->setBuddy(fLanguage);
  grid->addWidget(ll, 4, 0);
  grid->addWidget(fLanguage, 4, 1, Qt::AlignLeft);
  fCommandLine = edit(5, "Co&mmand line:", 1059, 1024);
  top->addLayout(grid);

  auto* buttons = new QHBoxLayout;
  auto* generate = Id(new QPushButton("&Generate Command File..."), 1072);
  buttons->addWidget(generate);
  buttons->addStretch(1);
  buttons->addWidget(MakeOkCancel(true));
  top->addLayout(buttons);
  setMinimumWidth(560);

  // The clicked signal comes from the user and not from setChecked, so ToDialog can fill these
  // buttons without starting HandleClick.
  for (QRadioButton* r : fDelay) connect(r, &QRadioButton::clicked, this, [this] { HandleClick(); });
  connect(fInteractive, &QCheckBox::clicked, this, [this] { HandleClick(); });
  connect(generate, &QPushButton::clicked, this, [this] { GenerateCommandFile(); });

  // Set-up: the help numbers, the languages, then the project's settings.
  SetContextHelpIDs();
  for (const char* l : kLanguages) fLanguage->addItem(l);
  ToDialog();
  // Taken after ToDialog, which fills the snapshot and may first give the project a log file text.
  // This copy stays as it is while later ToDialog calls retake fSnapshot; CmOk and CmCancel need
  // it for that reason.
  fOpening = fSnapshot;
  fOpeningDefines = static_cast<const char*>(fProject->definesText);
  All2CommandLine();
  // Connected last on purpose: adding the first item to an empty combo box already changes its
  // index, and the handler would then write "Verilog" into the project before ToDialog had read
  // the real language.
  connect(fLanguage, &QComboBox::currentIndexChanged, this, [this] { HandleLanguageChanged(); });
}

void TProjectOptionsDlg::SetContextHelpIDs() {
  // Pairs of control id and help number; an id for which no widget is found is passed over.
  static const int kHelp[][2] = {{1007, 1502}, {1008, 1503}, {1009, 1504}, {1004, 1505}, {1026, 1508},
                                 {1027, 1509}, {1060, 1510}, {1209, 1511}, {104, 1512},  {105, 1513},
                                 {1028, 1514}, {1053, 1515}, {1073, 1516}, {1059, 1517}, {1072, 1518},
                                 {1, 1519},    {2, 1520}};
  for (const auto& h : kHelp)
    if (QWidget* w = Ctl<QWidget>(h[0])) w->setProperty("helpId", h[1]);
}

// Chooses the direction of the update: leaving the command line sends its text to the controls,
// leaving another watched field sends the controls to the command line. The event then goes on to
// the base class.
bool TProjectOptionsDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (watched == fCommandLine) HandleCommandLineClick();
    else if (watched == fIncludes || watched == fLibraries || watched == fExtensions || watched == fLogFile)
      HandleClick();
  }
  return TDialogBase::eventFilter(watched, event);
}

void TProjectOptionsDlg::ToDialog() {
  TSimulationProject* p = fProject;
  int d = p->GetDelayType();
  // A delay type outside 0 to 2 leaves the buttons as they are.
  if (d >= 0 && d <= 2)
    for (int i = 0; i < 3; ++i) fDelay[i]->setChecked(i == d);
  // This writes to the project, not only to the controls: an empty log file text is replaced by
  // the name of the current log file. The snapshot at the end already includes it.
  if (!p->GetLogFileText().Len()) p->SetLogFileText(p->GetLogFile()->GetNameAndExt());
  fLogFile->setText(Q(static_cast<const char*>(p->GetLogFileText())));
  fTopLevel->setChecked(p->GetAddTopLevelSignals());
  fParameters->setChecked(p->GetIncludeParameters());
  fShowWatch->setChecked(p->showWatch);
  fDumpWatch->setChecked(p->dumpWatch);
  fIncludes->setText(Q(Joined(p->GetIncludeDirectoryList())));
  fLibraries->setText(Q(Joined(p->GetLibraryDirectoryList())));
  fExtensions->setText(Q(Joined(p->GetLibraryExtensionList())));
  // The entry whose text begins with the language, searched from the
  // second entry on and wrapping round to the first.
  std::string language = p->GetSimulationLanguageDialect();
  // With four entries the order tried is 1, 2, 3, 0. "VHDL" stops at entry 1, "VHDL 87"; "Verilog"
  // fails on "Vera" and is found last, at 0. An empty language matches entry 1 at once, and
  // without a match the selection stays.
  const int n = fLanguage->count();
  for (int k = 1; k <= n; ++k) {
    int i = k % n;
    if (strncasecmp(Utf8(fLanguage->itemText(i)).c_str(), language.c_str(), language.size()) == 0) {
      // Without the block, HandleLanguageChanged would write the full entry text back over the
      // project's shorter language text.
      QSignalBlocker block(fLanguage);
      fLanguage->setCurrentIndex(i);
      break;
    }
  }
  fInteractive->setChecked(p->interactiveMode);
  fClearReport->setChecked(p->clearReportBeforeBuild);
  fSnapshot.FillFrom(p);
}

bool TProjectOptionsDlg::FromDialog() {
  TSimulationProject* p = fProject;
  // Must be worked out before the two flags are switched on below. The tree is rebuilt only if one
  // of them was off, so repeated calls normally skip it.
  bool rebuild = !(p->GetFileNamesShown() && p->GetHideEmptyLists());
  p->SetIncludeParameters(fParameters->isChecked());
  p->SetFileNamesShown(true);
  p->SetHideEmptyLists(true);
  p->SetAddTopLevelSignals(fTopLevel->isChecked());
  p->showWatch = fShowWatch->isChecked();
  p->dumpWatch = fDumpWatch->isChecked();
  for (int i = 0; i < 3; ++i)
    if (fDelay[i]->isChecked()) {
      p->SetDelayType(i);
      break;
    }
  // The limit counts UTF-8 bytes, while the edit field's limit counts characters.
  std::string log = Utf8(fLogFile->text()).substr(0, 255);
  TSFileName logName(log.c_str(), false);
  // A name needs a file part; anything else is left as it was.
  if (!log.empty() && *logName.GetNameAndExt()) {
    p->SetLogFileText(log.c_str());
    p->SetLogFile(log.c_str());
  }
  FlushStrings(*p->GetLibraryExtensionList());
  for (const std::string& x : Pieces(Utf8(fExtensions->text()))) p->AddLibraryExtension(x.c_str());
  auto dirs = [](const std::string& text, DList<TMyString*>* list) {
    FlushStrings(*list);
    for (std::string piece : Pieces(text)) {
      // Quotes around a directory are dropped, so "my dir" typed with quotes is stored without
      // them; blanks inside stay, since only ";" separates entries.
      std::erase(piece, '"');
      list->addAtTail(new TMyString(piece.c_str()));
    }
  };
  dirs(Utf8(fIncludes->text()), p->GetIncludeDirectoryList());
  dirs(Utf8(fLibraries->text()), p->GetLibraryDirectoryList());
  if (rebuild && ProjectOptionsHooks().rebuildTree) ProjectOptionsHooks().rebuildTree();
  p->SetSimulationLanguageDialect(Utf8(fLanguage->currentText()).substr(0, 399).c_str());
  if (ProjectOptionsHooks().harborSetLanguageBox) ProjectOptionsHooks().harborSetLanguageBox();
  p->interactiveMode = fInteractive->isChecked();
  p->clearReportBeforeBuild = fClearReport->isChecked();
  // Compares with the state at the last ToDialog. The flag is only ever set here, so a change that
  // is later taken back does not clear it.
  if (!(TProjectOptionsData(p) == fSnapshot)) p->SetModified(true);
  return true;
}

// The text is built from the project alone, so pending control changes must go through FromDialog
// first.
void TProjectOptionsDlg::All2CommandLine() {
  QSignalBlocker block(fCommandLine);
  fCommandLine->setText(Q(static_cast<const char*>(CommandLineParameters(fProject))));
}

void TProjectOptionsDlg::CommandLine2All() {
  TSimulationProject* p = fProject;
  std::string line = Utf8(fCommandLine->text());
  // Only the first line counts, and at most 1023 bytes of it; with no line break, find gives npos
  // and the whole text is kept.
  line = line.substr(0, line.find('\n')).substr(0, 1023);
  std::vector<char> text(line.begin(), line.end());
  text.push_back('\0');
  static constexpr int kMaxWords = 512;
  std::vector<char*> argv(kMaxWords + 1);
  static char placeholder[] = "";
  // Words start at index 1, because buildProject expects a placeholder in front. The array has one
  // slot more than kMaxWords for it, and the count passed on is n + 1.
  argv[0] = placeholder;
  int n = SplitQuotedWordsFromDialog(text.data(), argv.data() + 1, ' ', true, kMaxWords);
  // The defines are the first "+define" word, quoted or not.
  for (int i = 1; i <= n; ++i)
    if (argv[i] && std::strncmp(argv[i], "+define", 7) == 0) {
      // Seven characters are compared, so "+define+A=1" matches; it is stored with a blank in
      // front, as " +define+A=1".
      p->definesText = (std::string(" ") + argv[i]).c_str();
      break;
    }
  // Emptied before the words are read, so that the entries of the command line replace the old
  // ones and are not added to them.
  FlushStrings(*p->GetIncludeDirectoryList());
  FlushStrings(*p->GetLibraryDirectoryList());
  FlushStrings(*p->GetLibraryExtensionList());
  p->plusArguments.clear();
  if (ProjectOptionsHooks().buildProject) ProjectOptionsHooks().buildProject(n + 1, argv.data(), p);
}

void TProjectOptionsDlg::HandleClick() {
  FromDialog();
  All2CommandLine();
}

// The mirror of HandleClick. ToDialog also retakes fSnapshot, so FromDialog afterwards measures
// changes from the edited command line.
void TProjectOptionsDlg::HandleCommandLineClick() {
  CommandLine2All();
  ToDialog();
}

// The project takes the new language at once, without waiting for OK; CmCancel puts the old one
// back through fOpening.
void TProjectOptionsDlg::HandleLanguageChanged() {
  std::string language = Utf8(fLanguage->currentText()).substr(0, 29);
  fProject->SetSimulationLanguageDialect(language.c_str());
  if (ProjectOptionsHooks().setLanguageString) ProjectOptionsHooks().setLanguageString(language.c_str());
}

void TProjectOptionsDlg::CmOk() {
  // The order decides who wins: CommandLine2All flushes the directory and extension lists that
  // FromDialog has just filled, so they end as the command line states them.
  FromDialog();
  CommandLine2All();
  // An edit of the command line alone retakes the snapshot; measured
  // against the settings the dialog opened with it still counts as a
  // change, so that it is saved like any other.
  if (!(TProjectOptionsData(fProject) == fOpening) || fOpeningDefines != static_cast<const char*>(fProject->definesText))
    fProject->SetModified(true);
  // Unlike operator==, this comparison is exact in case. It looks at the snapshot of the last
  // ToDialog, and a difference has the project file processed again.
  if (fSnapshot.language != fProject->GetSimulationLanguageDialect()) {
    if (ProjectOptionsHooks().harborSetLanguageBox) ProjectOptionsHooks().harborSetLanguageBox();
    GetProjectHost().ProcessProjectFile();
  }
  EndOk();
}

void TProjectOptionsDlg::CmCancel() {
  // Cancel undoes the command line's edits too: back to the opening state.
  fOpening.DumpTo(fProject);
  // Restored separately, since TProjectOptionsData does not hold the defines.
  fProject->definesText = fOpeningDefines.c_str();
  EndCancel();
}

// Collects the whole text in memory and writes it in one call at the end, whose result and error
// text go to the caller.
bool WriteCommandFile(TSimulationProject* p, const std::string& path, std::string* error) {
  std::string text;
  TProjectFileList* files = p->GetFileList();
  TProjectOptionsHooks& hooks = ProjectOptionsHooks();
  for (auto* e = files->head.next; e != &files->tail; e = e->next) {
    const char* full = e->item->file->Canonical();
    // An HDL file is listed itself. For other files the hook names a Verilog file to list instead;
    // without the hook or with an empty answer the file gets no line.
    if (IsHdlFile(full)) {
      text += std::string(full) + "\n";
    } else if (hooks.associatedVerilogFile) {
      std::string v = hooks.associatedVerilogFile(full);
      if (!v.empty()) text += v + "\n";
    }
  }
  // An unset hook counts as no, so the model file line is written by default.
  if (!(hooks.isSimIndependently && hooks.isSimIndependently())) text += std::string(GetSimFile()->Canonical()) + "\n";
  // The command-file reader splits at white space and takes quotes as part
  // of a word: the options go in as words, quoted only where a word holds
  // a blank.
  const std::vector<std::string> words = CommandLineWords(p);
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    // The words "+a" and "b c" become +a "b c" on one line, with a blank before every word but the
    // first.
    text += (i ? " " : "") + (w.find(' ') == std::string::npos ? w : "\"" + w + "\"");
  }
  if (!words.empty()) text += "\n";
  return kv::WriteFileAtomic(path, text.data(), text.size(), error);
}

void TProjectOptionsDlg::GenerateCommandFile() {
  // Both steps bring the project up to date before the file is written from it. These settings
  // stay in the project even if the file dialog is then cancelled.
  FromDialog();
  CommandLine2All();
  TSFileName* prj = fProject->GetProjectFileName();
  std::string name = prj->GetNameAndExt();
  // Only the last extension is replaced: "a.b.prj" suggests "a.b.vc", and a name without a dot
  // just gets ".vc" added.
  std::size_t dot = name.rfind('.');
  name = (dot == std::string::npos ? name : name.substr(0, dot)) + ".vc";
  std::string path = kv::SaveFileDialog(this, "Generate Command File", "Command Files (*.vc);;All Files (*.*)",
                                        Q(std::string(prj->GetPathOnly()) + name));
  if (path.empty()) return;
  std::string error;
  if (!WriteCommandFile(fProject, path, &error))
    kv::MessageBox("Could not create file: " + path, "Error Creating Command File", kv::MB_OK);
}

void CreateProjectOptionsDlg(QWidget* parent) {
  TSimulationProject* p = GetCurrentSimulationProject();
  if (!p) return;
  // The dialog lives on the stack and keeps the bare project pointer, so the project must outlast
  // the ExecDialog call.
  TProjectOptionsDlg dialog(parent, p);
  kv::ExecDialog(dialog);
}
