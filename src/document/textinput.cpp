#include "document/textinput.h"

#include <cstring>

#include "core/active.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "platform/msgbox.h"
#include "reader/blockreaders.h"
#include "reader/fileparseimp.h"

namespace {

IChronoFormulaHost* gFormulaHost = nullptr;

void CountLine(TFileParseImp& reader) {
  if (reader.lineCount % 30 == 0) reader.UpdateStatusBar();
}

// The next separator after p, cut; the text after it, or null when the line
// has no further separator.
char* CutAfter(char* p, char separator) {
  char* at = std::strchr(p, separator);
  if (!at) return nullptr;
  *at = '\0';
  return at + 1;
}

const char* NullIsEmpty(const char* text) { return std::strcmp(text, "NULL") == 0 ? "" : text; }

// The diagram's values by name while one file is read.  Without it every
// line searches the whole list for its name, and naming a value through
// TryName re-parses every invalid formula of the diagram, once per line:
// quadratic in the file's length.  The formulas are re-parsed once instead,
// when the read ends.
struct TTextReadIndex {
  const void* reader = nullptr;
  int line = 0;
  bool built = false;
  TParmNameIndex index;
};
TTextReadIndex gTextIndex;

TParmNameIndex& TextIndexFor(TFileParseImp& reader, TParmDataList* own) {
  if (!gTextIndex.built || gTextIndex.reader != &reader || reader.lineCount < gTextIndex.line ||
      gTextIndex.index.List() != own) {
    gTextIndex.index.Rebuild(own);
    gTextIndex.reader = &reader;
    gTextIndex.built = true;
  }
  gTextIndex.line = reader.lineCount;
  return gTextIndex.index;
}

// The end of a read, at the end of the file or at a line that stopped it.
bool EndTextRead() {
  if (gTextIndex.built) {
    gTextIndex.index.Rebuild(nullptr);
    gTextIndex.built = false;
    gTextIndex.reader = nullptr;
    ReparseInvalidFormulas();
  }
  return false;
}

}  // namespace

const std::string* TParmNameMap::Find(const std::string& asRead) const {
  auto it = fMap.find(asRead);
  return it == fMap.end() ? nullptr : &it->second;
}

TParmNameMap& gParmNames() {
  static TParmNameMap map;
  return map;
}

std::string GetTrueName(const std::string& asRead) {
  const std::string* given = gParmNames().Find(asRead);
  return given ? *given : asRead;
}

void SetTrueName(const std::string& asRead, const std::string& given) { gParmNames().Set(asRead, given); }

IChronoFormulaHost* SetChronoFormulaHost(IChronoFormulaHost* host) {
  IChronoFormulaHost* previous = gFormulaHost;
  gFormulaHost = host;
  return previous;
}

void InstallTextInputReaders() {
  RegisterInputReader(kFileTabParm, ParseNextTextFile);
  RegisterInputReader(kFileCommaParm, ParseNextTextFile);
  RegisterInputReader(kFileChrono, ParseNextChronoFile);
}

bool CheckForDupAndAddToList(TFileParseImp& reader, char* name, const char* minText, const char* maxText,
                             const char* comment) {
  minText = NullIsEmpty(minText);
  maxText = NullIsEmpty(maxText);
  auto* value = new TParmData;
  reader.currentParmData = value;
  auto drop = [&] {
    delete value;
    reader.currentParmData = nullptr;
  };
  const int mode = reader.GetOpenMode();
  TParmDataList* own = gActiveDiagram().parmDatas;

  if (mode == kOpenLibrary) {
    TLibrary* lib = reader.GetLibrary();
    if (!lib || value->IsBadName(name) != 0) {
      if (lib) {
        reader.SetReadCode(kReadNameMessage, TMyString("Bad name: ") + name + " skipping...");
        reader.ParseError();
      }
      drop();
    } else {
      // A library may hold a name twice: only its form is checked.
      value->SetName(name);
      value->SetNew(minText, maxText, comment);
      value->SetOwnerLib(lib);
      lib->addAtTail(value);
    }
    reader.CountParm();
    return true;
  }
  if (mode == kOpenFilter || !own) {
    drop();
    return true;
  }

  TParmNameIndex& index = TextIndexFor(reader, own);
  int code = value->IsBadName(name);
  if (code == 0 && index.Find(name)) code = -3;
  if (code == 0) {
    value->SetName(name);
    value->SetNew(minText, maxText, comment);
    value->MakeRTFFromPlain();
    own->addAtTail(value);
    index.Add(value);
  } else if (code == -3) {
    if (mode == kOpenNew) {
      reader.SetReadCode(kReadDuplicateParm, name);
      reader.ParseError();
      drop();
    } else {
      drop();
      TParmData* existing = index.Find(name);
      if (!existing) {
        kv::MessageBox("Parm Search Failed", "File I/O Error", kv::MB_OK | kv::MB_ICONWARNING);
        return false;
      }
      existing->SetNew(minText, maxText, comment);
      existing->MakeRTFFromPlain();
    }
  } else {
    const std::string asRead = name;
    reader.MakeParmNameValid(name);
    gParmNames().Set(asRead, name);
    value->SetName(name);
    value->SetNew(minText, maxText, comment);
    value->MakeRTFFromPlain();
    own->addAtTail(value);
    index.Add(value);
  }
  reader.CountParm();
  return true;
}

bool ParseNextTextFile(TFileParseImp& reader) {
  if (!reader.GetLineOnly()) return EndTextRead();
  CountLine(reader);
  const char sep = reader.fieldSeparator;
  char* name = reader.lineBuffer;
  char* minText = CutAfter(name, sep);
  char* maxText = minText ? CutAfter(minText, sep) : nullptr;
  // The comment is the rest of the line, further separators included.
  char* comment = maxText ? CutAfter(maxText, sep) : nullptr;
  if (!comment) return true;
  reader.textName = name;
  reader.textMin = minText;
  reader.textMax = maxText;
  reader.textComment = comment;
  return CheckForDupAndAddToList(reader, name, minText, maxText, comment) || EndTextRead();
}

char* GetChronyVarName(char* text) {
  int depth = 0;
  for (char* p = text; *p; ++p) {
    if (*p == '(') ++depth;
    else if (*p == ')') --depth;
    else if (*p == ',') {
      if (depth == 0) {
        *p = '\0';
        break;
      }
      *p = '_';
    } else if (*p == ' ' || *p == '\t') {
      *p = '_';
    }
  }
  return text;
}

char* GetChronyVarNameLeaveCommas(const char* text, char* dest) {
  int depth = 0;
  char* out = dest;
  for (const char* p = text; *p; ++p) {
    char c = *p;
    if (c == '(') ++depth;
    else if (c == ')') --depth;
    else if (c == ',' && depth == 0) break;
    else if (c == ' ' || c == '\t') c = '_';
    *out++ = c;
  }
  *out = '\0';
  return dest;
}

char* ProcessChronyFormula(const char* name, const char* text, const char* which, std::string& dest) {
  if (!gFormulaHost) {
    dest = text;
  } else {
    // The texts travel as arguments: the subroutine decides what they mean.
    std::vector<std::string> values =
        gFormulaHost->CallSub("ChroForm::ProcessFormula", {name, text, which});
    if (values.size() == 1) dest = values.front();
  }
  return dest.data();
}

bool ParseNextChronoFile(TFileParseImp& reader) {
  if (!reader.GetLineOnly()) return EndTextRead();
  CountLine(reader);
  // A copy with a second terminator, so that the text after a cut at the
  // line's end reads as empty.
  const std::size_t len = std::strlen(reader.lineBuffer);
  std::vector<char> line(len + 2, '\0');
  std::memcpy(line.data(), reader.lineBuffer, len);

  std::vector<char> asRead(len + 1, '\0');
  GetChronyVarNameLeaveCommas(line.data(), asRead.data());
  char* name = GetChronyVarName(line.data());
  const std::size_t nameLen = std::strlen(name);
  gParmNames().Set(asRead.data(), name);
  if (nameLen == len) return true;  // no comma outside parentheses
  char* field = name + nameLen + 1;
  if (*field == '\0') return true;

  std::string formula;
  bool haveFormula = false;
  char* minText = nullptr;
  if (*field == '"') {
    char* close = field[1] ? std::strchr(field + 2, '"') : nullptr;
    // A formula without its closing quote, or not followed by the comma of
    // its field, leaves the line without its limits.
    if (!close || close[1] != ',') return true;
    formula.assign(field + 1, close);
    haveFormula = true;
    close[1] = '\0';
    minText = close + 2;
  } else if (*field == ',') {
    *field = '\0';
    minText = field + 1;
  } else {
    return true;  // a formula must be quoted
  }
  char* maxText = CutAfter(minText, ',');
  char* comment = maxText ? CutAfter(maxText, ',') : nullptr;
  if (!comment) return true;
  if (*comment == '"') {
    ++comment;
    if (std::size_t n = std::strlen(comment)) comment[n - 1] = '\0';
  }
  if (gFormulaHost) gFormulaHost->RunScript("chroform.pl");

  std::string minSource = haveFormula ? formula : std::string(minText);
  std::string maxSource = haveFormula ? formula : std::string(maxText);
  std::string result;
  ProcessChronyFormula(name, minSource.c_str(), "min", result);
  const std::string minResult = result;
  ProcessChronyFormula(name, maxSource.c_str(), "max", result);
  const std::string maxResult = result;

  std::vector<char> nameCopy(name, name + nameLen + 1);
  reader.textName = reader.textMin = reader.textMax = reader.textComment = nullptr;
  return CheckForDupAndAddToList(reader, nameCopy.data(), minResult.c_str(), maxResult.c_str(), comment) ||
         EndTextRead();
}
