#include "options/scriptmgr.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/numformat.h"
#include "options/listrefill.h"
#include "options/propcache.h"
#include "platform/msgbox.h"

namespace {
IScriptMgrHost* gHost = nullptr;

constexpr const char* kMissing = "KEYNAME NOT HERE";
constexpr const char* kAutoExt = "AUTO_EXT_To_IF";
constexpr const char* kGuess = "GUESS_FROM_FILE_DATA_To_IF";
// Values are cut where the fixed read buffer of the settings ended.
constexpr std::size_t kMaxValue = 1079;

// Their lengths are known once for the whole run: the defaults are put
// back into every list the settings file leaves out, each time it is read.
struct TDefault {
  std::string_view description;
  std::string_view filter;
  std::string_view script;
};

constexpr TDefault kImportFilters[] = {
    {"Default for file extension", "*.tim;*.tdml;*.tdm;*.vcd;*.dump", "AUTO_EXT_To_IF"},
    {"Timing Project (*.tim)", "*.tim", "TIM_To_IF"},
    {"TDML (*.tdml;*.tdm)", "*.tdm;*.tdml", "TDML_To_IF"},
    {"Free Parm (*.fp)", "*.fp", "FREEPARM_To_IF"},
    {"Text Free Parm (*.txt)", "*.txt", "FREETEXT_To_IF"},
    {"Verilog Value Change Dump (*.dump;*.vcd)", "*.dump;*.vcd", "VCD_To_IF"},
    {"SpeedWave VHDL (*.vwf;*.vcd)", "*.vwf;*.vcd", "VCD_To_IF"},
    {"Workview WFM (*.wfm)", "*.wfm", "WFM_To_IF"},
    {"Agilent Fast Binary Out(Logic Analyzer) (*.bin)", "*.bin", "HPFASTBIN_To_IF"},
    {"Agilent Logic Analyzer (*.hpl)", "*.hpl", "HPL_To_IF"},
    {"Agilent Wave Logic Analyzer (*.hwl)", "*.hwl", "HPWave_To_IF"},
    {"Agilent Infinium Digitizing oscilloscope (*.txt)", "*.txt", "OSCOPE_To_IF"},
    {"Vextrunal Data (*.dat)", "*.dat", "POD_To_IF"},
    {"PeakVHDL AWF (*.awf)s", "*.awf", "acco.ipl"},
    {"DesignWorks (*.tim)s", "*.tim", "dworks.ipl"},
    {"TimingDesigner (*.td;*.tl)", "*.td;*.tl", "chro.ipl"},
    {"Test Vector Spreadsheet (*.txt)s", "*.txt", "TVECTOR_To_IF"},
    {"Protel Advanced PLD(*.wvf)", "*.wvf", "ADPLD_To_IF"},
    {"AWF (*.awf)", "*.awf", "AWF_To_IF"},
    {"VHDL Waves Vectors (Aldec) (*.vec)", "*.vec", "VHDL_To_IF"},
    {"Altera table format (*.tbl)", "*.tbl", "ALT_To_IF"},
    {"German format (*.ger)", "*.ger", "GERMAN_To_IF"},
    {"Spice - CSDF Format (*.csd)", "*.csd", "CSDF_To_IF"},
    {"All Files (*.*)", "*.*", "AUTO_EXT_To_IF"},
};

constexpr TDefault kExportFilters[] = {
    {"Timing Project (*.tim)", "*.tim", "IF_To_TIM"},
    {"Free Parm (*.fp)", "*.fp", "IF_To_FREEPARM"},
    {"Text Free Parm (*.txt)", "*.txt", "IF_To_FREETEXT"},
    {"TDML (*.tdml;*.tdm)", "*.tdm;*.tdml", "IF_To_TDML"},
    {"Waveform Filter (*.tim)", "*.tim", "IF_To_FILTERTIM"},
    {"Workview CMD (*.cmd)", "*.cmd", "IF_To_CMD"},
    {"Mentor QuickSim II (*.f)s", "*.f", "mentor.epl"},
    {"VHDL Wait (*.vhd)s", "*.vhd", "wvhdl.epl"},
    {"VHDL Transport (*.vhd)s", "*.vhd", "tvhdl.epl"},
    {"Verilog (*.v)s", "*.v", "verilog.epl"},
    {"Spice sources (*.cir)s", "*.cir", "spice.epl"},
    {"HSpice sources (*.cir)s", "*.cir", "hspice.epl"},
    {"PSpice digital (*.fst)s", "*.fst", "dspice.epl"},
    {"Xilinx/Aldec/Orbit (*.asc)s", "*.asc", "orbit.epl"},
    {"Abel stimulus (*.abv)s", "*.abv", "abel.epl"},
    {"Abel Pins stimulus (*.abv)s", "*.abv", "abelpin.epl"},
    {"Minc PLD-Designer (*.stm)s", "*.stm", "minc.epl"},
    {"Agilent Pattern Generator(disk)(*.hpd)s", "*.hpd", "hpdisk.epl"},
    {"Agilent Pattern Generator(bus)(*.hpb)s", "*.hpb", "hpbus.epl"},
    {"Agilent Pattern Generator(binary)(*.pgb)", "*.pgb", "HP_PatGen_Binary"},
    {"STIL Test Vectors (*.stl)s", "*.stl", "stil.epl"},
    {"ALTERA Vector Format (Binary) (*.vec)s", "*.vec", "alterabin.epl"},
    {"ALTERA Vector Format (Hex) (*.vec)s", "*.vec", "alterahex.epl"},
    {"PLA Format (*.pla)s", "*.pla", "pla.epl"},
    {"Modelsim Force File (*.sim)s", "*.sim", "mtech.epl"},
    {"Test Vector Spreadsheet (*.txt)s", "*.txt", "tvector.epl"},
    {"Test Vector Spreadsheet without Timing (*.txt)s", "*.txt", "tvectornotiming.epl"},
    {"Tektronix Test Vector Spreadsheet Clocked (*.txt)s", "*.txt", "tvectorclocked.epl"},
};

constexpr TDefault kDynamicScripts[] = {
    {"Search and Replace Signal Names", "", "replsig.pl"},
    {"Generate Equation from Waveform into &VHDL", "", "eqnvhdl.pl"},
    {"Generate Equation from Waveform into Verilo&g", "", "eqnvlog.pl"},
};

constexpr TDefault kConditionalRoutines[] = {
    {"Sample state matches", "", "SampleStateMatches"},
    {"Sample state doesn't match", "", "VerifySampleState"},
    {"User-defined condition", "", "UserDefinedCondition"},
};

constexpr TDefault kActionRoutines[] = {
    {"Do Nothing", "", "DoNothing"},
    {"Display Message", "", "DisplayMessage"},
    {"End Diagram (set status to DONE)", "", "EndDiagramCode"},
    {"Pause simulation (Verilog only)", "", "StopSimulation"},
    {"Do Delayed Transition", "", "DoDelayedTransition"},
    {"Trigger Sample", "", "TriggerSample"},
    {"User-defined action (enter below)", "", "UserDefinedAction"},
};

struct TSectionDefaults {
  const char* section;
  const TDefault* entries;
  std::size_t count;
};

template <std::size_t N>
constexpr TSectionDefaults Defaults(const char* section, const TDefault (&entries)[N]) {
  return {section, entries, N};
}

constexpr TSectionDefaults kDefaults[] = {
    Defaults("Import Filters", kImportFilters),   Defaults("Export Filters", kExportFilters),
    Defaults("Dynamic Scripts", kDynamicScripts), Defaults("Conditional Routines", kConditionalRoutines),
    Defaults("Action Routines", kActionRoutines),
};

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

std::string_view View(const TMyString& s) { return {s, s.Len()}; }


std::vector<std::string> SplitKeepingEmpty(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const auto at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

bool EqualIgnoringCase(const char* a, const char* b) { return a && b && ::strcasecmp(a, b) == 0; }

void ReportBadKey(const char* section, const std::string& key, const char* caption) {
  const std::string where = gPropCache ? gPropCache->Where(section, key.c_str()) : std::string();
  kv::MessageBox(where.empty() ? key : key + "\n(" + where + ")", caption, kv::MB_OK | kv::MB_ICONEXCLAMATION);
}

TNumberedKeys& FilterKeys() {
  static TNumberedKeys keys("FILTER");
  return keys;
}

const TMyString& EmptyText() {
  static const TMyString empty("");
  return empty;
}
}  // namespace

IScriptMgrHost* SetScriptMgrHost(IScriptMgrHost* host) {
  IScriptMgrHost* previous = gHost;
  gHost = host;
  return previous;
}

void ExecuteScriptByName(const char* script) {
  if (gHost && script) gHost->RunScript(script);
}

void TScript::MakeListboxString(char* out) const {
  const std::string text = ListboxString();
  std::memcpy(out, text.c_str(), text.size() + 1);
}

std::string TScript::ListboxString() const {
  return std::string(static_cast<const char*>(Script)) + "\t" + static_cast<const char*>(Filter) + "\t" +
         static_cast<const char*>(Description);
}

TScriptMgr::~TScriptMgr() { fList.flush(1); }

namespace {

// The test for TIniSection::HoldsKeys and KeepsKeys that the section's keys
// are the registry's entries: the count first, then entry i under key i as
// "description,filter,script".
// Whether the entry's fields, written, read back as they are: a read splits
// the value at every comma, trims the filter and the script and cuts a long
// value.
bool ReadsBack(std::string_view a, std::string_view b, std::string_view c) {
  return a.size() + b.size() + c.size() + 2 <= kMaxValue && a.find(',') == std::string_view::npos &&
         b.find(',') == std::string_view::npos && c.find(',') == std::string_view::npos && Trim(b).size() == b.size() &&
         Trim(c).size() == c.size();
}

// With reading set, each entry must also read back as it is.
auto ScriptKeys(const TScriptList& list, std::string_view count, bool reading) {
  return [e = list.head.next, count, reading](std::size_t i, const TIniKey& k) mutable {
    if (i == 0) return k.value == count && TIniSection::Named(k, TKeyName("MAXFILTERS"));
    const TScript& s = *e->item;
    e = e->next;
    const std::string_view a = View(s.Description), b = View(s.Filter), c = View(s.Script);
    return IsJoined(k.value, a, b, c, ',') && (!reading || ReadsBack(a, b, c)) &&
           TIniSection::Named(k, FilterKeys().Key(static_cast<long long>(i)));
  };
}

}  // namespace

bool TScriptMgr::HoldsSection(const TIniSection& section) const {
  // The section as the last read found it, or as the last write left it
  // (the count and each entry under its key) with entries that read back.
  if (SavedAsItIs(section) && (fSaved.ReadsAsItIs(section, fListRevision) || EntriesReadBack())) return true;
  const int n = Count();
  if (n <= 0) return false;
  char count[kv::kNumTextSize];
  const std::size_t size = kv::FormatInt(n, count);
  if (!section.HoldsKeys(static_cast<std::size_t>(n) + 1, ScriptKeys(fList, std::string_view(count, size), true)))
    return false;
  fSaved.Record(section, fListRevision, true, true);
  return true;
}

bool TScriptMgr::SavedAsItIs(const TIniSection& section) const {
  return !fHandedOut && fSaved.Holds(section, fListRevision);
}

bool TScriptMgr::EntriesReadBack() const {
  if (fHandedOut) return false;
  if (fReadBackRevision != fListRevision) {
    fReadsBack = fList.head.next != &fList.tail;
    for (auto* e = fList.head.next; fReadsBack && e != &fList.tail; e = e->next)
      fReadsBack = ReadsBack(View(e->item->Description), View(e->item->Filter), View(e->item->Script));
    fReadBackRevision = fListRevision;
  }
  return fReadsBack;
}

void TScriptMgr::ReadFromINI(const char* iniFile, bool useDefaults) {
  if (!useDefaults) {
    // A registry that holds what its section holds reads it as it is.
    if (const TIniSection* section = gPropCache ? gPropCache->FindSection(fSection) : nullptr;
        section && HoldsSection(*section))
      return;
    const int count = gPropCache ? gPropCache->GetCacheInt(fSection, "MAXFILTERS", 0) : 0;
    useDefaults = count == 0 || !ReadScriptsFromINI(iniFile);
  }
  if (useDefaults) UseDefaultsInsteadOfINI();
}

namespace {
TScript* NewScript() { return new TScript("", "", ""); }
}  // namespace

bool TScriptMgr::ReadScriptsFromINI(const char*) {
  ++fListRevision;
  TListRefill<TScript> fill(fList);
  // The section is looked up once for all its entries.
  const TIniSection* section = gPropCache ? gPropCache->FindSection(fSection) : nullptr;
  const int count = section ? section->IntValue(TKeyName("MAXFILTERS"), 0) : 0;
  for (int i = 1; i <= count; ++i) {
    // Its name, valid while no other filter key is asked for.
    const TKeyName name = FilterKeys().Key(i);
    const std::string_view key = name.View();
    const TIniKey* found = section->FindKey(name);
    std::string_view value = found ? std::string_view(found->value) : std::string_view(kMissing);
    if (value.size() > kMaxValue) value = value.substr(0, kMaxValue);
    if (value == kMissing) {
      ReportBadKey(fSection, std::string(key), "Keyword not found, Error in kelvane.ini.");
      return false;
    }
    if (value.empty()) {
      ReportBadKey(fSection, std::string(key), "This filter is blank, Error in kelvane.ini.");
      return false;
    }
    // description, filter, script
    std::string_view fields[3];
    std::string_view rest = value;
    std::size_t n = 0;
    for (;; ++n) {
      const std::size_t comma = rest.find(',');
      if (n < 3) fields[n] = rest.substr(0, comma);
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    if (n + 1 != 3) {
      ReportBadKey(fSection, std::string(key), "Error in kelvane.ini [Open File Filters] section (3 arguments required).");
      return false;
    }
    TScript& script = fill.Next(NewScript);
    AssignIfChanged(script.Description, fields[0]);
    AssignIfChanged(script.Filter, Trim(fields[1]));
    AssignIfChanged(script.Script, Trim(fields[2]));
  }
  return true;
}

void TScriptMgr::UseDefaultsInsteadOfINI() {
  if (!fHandedOut && fDefaultsRevision == fListRevision) return;
  ++fListRevision;
  TListRefill<TScript> fill(fList);
  for (const TSectionDefaults& d : kDefaults) {
    if (std::strcmp(d.section, fSection) != 0) continue;
    for (std::size_t i = 0; i < d.count; ++i) {
      TScript& script = fill.Next(NewScript);
      AssignIfChanged(script.Description, d.entries[i].description);
      AssignIfChanged(script.Filter, d.entries[i].filter);
      AssignIfChanged(script.Script, d.entries[i].script);
    }
  }
  fDefaultsRevision = fListRevision;
}

void TScriptMgr::WriteToINI(const char*) {
  if (!gPropCache) return;
  TIniSection& section = gPropCache->SectionForWriting(fSection);
  if (SavedAsItIs(section)) return;
  // The section made again from its own spare, which still holds the keys
  // it had when the record was made, takes them back without a walk when
  // they were the count and the entries alone, in their order: what
  // writing the entries into it would give.
  if (!fHandedOut && fSaved.TakeBack(section, fListRevision)) return;
  const int n = Count();
  char count[kv::kNumTextSize];
  const std::size_t size = kv::FormatInt(n, count);
  // Written into a section without keys, or over keys that were the
  // entries already, the section holds the entries alone.
  bool alone = section.Keys().empty();
  if (section.KeepsKeys(static_cast<std::size_t>(n) + 1, ScriptKeys(fList, std::string_view(count, size), false))) {
    alone = true;
  } else {
    section.SetKey(TKeyName("MAXFILTERS"), std::string_view(count, size));
    int i = 0;
    for (auto* e = fList.head.next; e != &fList.tail; e = e->next) {
      const TScript* s = e->item;
      section.SetKeyJoined(FilterKeys().Key(++i), View(s->Description), View(s->Filter), View(s->Script), ',');
    }
  }
  fSaved.Record(section, fListRevision, alone, false);
}

const TScript* TScriptMgr::ScriptAt(int index) const {
  int i = 0;
  for (auto* e = fList.head.next; e != &fList.tail; e = e->next)
    if (++i == index) return e->item;
  return nullptr;
}

TScript* TScriptMgr::GetScriptAt(int index) const {
  fHandedOut = true;
  return const_cast<TScript*>(ScriptAt(index));
}

const TMyString& TScriptMgr::GetScriptName(unsigned long index) {
  const TScript* s = index <= static_cast<unsigned long>(Count()) ? ScriptAt(static_cast<int>(index)) : nullptr;
  return s ? s->Script : EmptyText();
}

const char* TScriptMgr::GetFilter(unsigned long index) const {
  const TScript* s = index <= static_cast<unsigned long>(Count()) ? ScriptAt(static_cast<int>(index)) : nullptr;
  return s ? static_cast<const char*>(s->Filter) : "";
}

void TScriptMgr::Add(const char* description, const char* filter, const char* script) {
  ++fListRevision;
  fList.addAtTail(new TScript(description, filter, script));
}

void TScriptMgr::DeleteAt(int index) {
  ++fListRevision;
  if (const TScript* s = ScriptAt(index)) fList.detach(const_cast<TScript*>(s), 1);
}

const char* TScriptMgr::GetScriptNameFromExtension(const char* extension) const {
  if (!extension) return kGuess;
  for (auto* e = fList.head.next; e != &fList.tail; e = e->next) {
    const TScript* s = e->item;
    std::string filter = static_cast<const char*>(s->Filter);
    std::erase(filter, '*');
    for (const std::string& piece : SplitKeepingEmpty(filter, ';'))
      if (EqualIgnoringCase(piece.c_str(), extension) && std::strcmp(s->Script, kAutoExt) != 0) return s->Script;
  }
  return kGuess;
}

bool TScriptMgr::IndexedFileConvRead(const char* path, unsigned long index) {
  std::string name = index == AUTOFILTER ? kAutoExt : static_cast<const char*>(GetScriptName(index));
  if (name == kAutoExt) {
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    const char* base = slash ? slash + 1 : path;
    name = GetScriptNameFromExtension(base ? std::strrchr(base, '.') : nullptr);
  }
  return gHost && gHost->ConvRead(path, name.c_str());
}

bool TScriptMgr::IndexedFileConvWrite(const TSFileName* file, unsigned long index) {
  if (gHost) return gHost->ConvWrite(file, GetScriptName(index), false);
  return false;
}

bool TScriptMgr::FileConvWrite(const TSFileName* file, const char* name) {
  if (gHost) return gHost->ConvWrite(file, name ? name : "", true);
  return false;
}

const char* TScriptMgr::GetOFNString() {
  fOFN.clear();
  for (auto* e = fList.head.next; e != &fList.tail; e = e->next) {
    fOFN += static_cast<const char*>(e->item->Description);
    fOFN += '\0';
    fOFN += static_cast<const char*>(e->item->Filter);
    fOFN += '\0';
  }
  fOFN += '\0';
  return fOFN.c_str();
}

void TScriptMgr::Execute(int index) {
  if (const TScript* s = ScriptAt(index); s && gHost) gHost->RunScript(s->Script);
}

void TScriptMgr::AddScriptsToMenu(IScriptMenu& menu) {
  int id = kFirstMenuId;
  for (auto* e = fList.head.next; e != &fList.tail; e = e->next) menu.AppendItem(id++, e->item->Description);
}

void TScriptMgr::ClearScriptsFromMenu(IScriptMenu& menu) {
  const int count = Count();
  for (int id = kFirstMenuId; id < kFirstMenuId + count; ++id) menu.DeleteItem(id);
}

const char* TScriptMgr::GetScriptNameFromDescription(const char* description) {
  for (auto* e = fList.head.next; e != &fList.tail; e = e->next)
    if (EqualIgnoringCase(e->item->Description, description)) return e->item->Script;
  return nullptr;
}

const char* TScriptMgr::GetDescriptionFromScriptName(const char* script) {
  for (auto* e = fList.head.next; e != &fList.tail; e = e->next)
    if (EqualIgnoringCase(e->item->Script, script)) return e->item->Description;
  return nullptr;
}
