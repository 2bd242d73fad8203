#include "document/parmfiles.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "core/active.h"
#include "document/writer.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "options/options.h"
#include "platform/msgbox.h"

namespace {

TExportFilterPattern gFilterPattern = nullptr;

template <typename F>
void ForSelected(TSaveWhat what, F&& f) {
  TParmDataList* values = gActiveDiagram().parmDatas;
  if (!values) return;
  for (DListElement<TParmData*>* e = values->head.next; e != &values->tail; e = e->next)
    if (what == kSaveAllParms || e->item->GetParmType() == kParmFree) f(*e->item);
}

}  // namespace

void SaveParamsTiming(std::ostream& os, TSaveWhat what) {
  os << NativeFileHeader() << "\n\n";
  os << "PROJECT\n";
  TOptions* options = GetOptions();
  os << "BaseTimeUnit\t" << static_cast<int>(options ? options->GetBaseTimeUnit() : TU_ps) << '\n';
  os << "DisplayTimeUnit\t" << static_cast<int>(options ? options->GetDisplayTimeUnit() : TU_ps) << '\n';
  os << "!\n\n";
  ForSelected(what, [&os](const TParmData& value) { value.printOnTiming(os); });
}

void SaveParamsText(std::ostream& os, TSaveWhat what) {
  os << "NAME\tMIN\tMAX\tCOMMENT\t\n";
  ForSelected(what, [&os](const TParmData& value) { value.printOnText(os); });
}

void InstallParmFileWriters() {
  RegisterOutputWriter(kFileFreeParm, [](std::ostream& os) { SaveParamsTiming(os, kSaveFreeParms); });
  RegisterOutputWriter(kFileAllParm, [](std::ostream& os) { SaveParamsTiming(os, kSaveAllParms); });
  RegisterOutputWriter(kFileTabParm, [](std::ostream& os) { SaveParamsText(os, kSaveFreeParms); });
  RegisterOutputWriter(kFileAllParmText, [](std::ostream& os) { SaveParamsText(os, kSaveAllParms); });
}

bool ChangeExtensionTo(char* name, const char* extension) {
  if (char* dot = std::strrchr(name, '.')) *dot = '\0';
  if (!extension) return false;
  std::strcat(name, extension);
  return true;
}

bool ChangeExtensionToMatchFilter(unsigned long index, char* name, const TMyString& filter) {
  std::string pattern;
  bool havePattern = false;
  const std::string text = static_cast<const char*>(filter);
  if (!text.empty()) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (;;) {
      std::size_t bar = text.find('|', start);
      words.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
    if (index > 0 && 2 * index - 1 < words.size()) {
      pattern = words[2 * index - 1];
      havePattern = true;
    }
  } else if (gFilterPattern) {
    if (const char* p = gFilterPattern(index)) {
      pattern = p;
      havePattern = true;
    }
  }
  std::size_t dot = havePattern ? pattern.rfind('.') : std::string::npos;
  return ChangeExtensionTo(name, dot == std::string::npos ? nullptr : pattern.c_str() + dot);
}

TMyString ConvertFilter(const char* filter) {
  std::string out;
  if (filter)
    for (const char* p = filter; !(p[0] == '\0' && p[1] == '\0'); ++p) out += *p ? *p : '|';
  while (!out.empty() && out.back() == '|') out.pop_back();
  return TMyString(out.c_str());
}

TExportFilterPattern SetExportFilterPatternLookup(TExportFilterPattern lookup) {
  TExportFilterPattern previous = gFilterPattern;
  gFilterPattern = lookup;
  return previous;
}

ISaveFileDialog::~ISaveFileDialog() = default;

void SetDialogFilenameExtensionToMatchFilter(ISaveFileDialog& dialog, const TMyString& filter, unsigned long index) {
  if (gFilterPattern)
    if (const char* pattern = gFilterPattern(index))
      if (const char* dot = std::strrchr(pattern, '.')) dialog.SetDefaultExtension(dot + 1);
  std::string typed;
  if (!dialog.GetTypedFileName(typed)) return;
  // Room for any extension the filter can give.
  std::vector<char> name(typed.size() + filter.Len() + 1024, '\0');
  std::copy(typed.begin(), typed.end(), name.begin());
  if (ChangeExtensionToMatchFilter(index, name.data(), filter)) {
    dialog.SetTypedFileName(name.data());
  } else {
    kv::MessageBox("Selected file type has invalid extension.", "Warning", kv::MB_ICONEXCLAMATION);
  }
}

int SaveAsHookProc(ISaveFileDialog& dialog, TSaveDialogEvent event) {
  switch (event) {
    case kSaveDialogOpened:
    case kSaveDialogComboChanged:
      SetDialogFilenameExtensionToMatchFilter(dialog, TMyString(""), 0);
      break;
    case kSaveDialogTypeChanged: {
      const std::string raw = dialog.GetFilter();
      SetDialogFilenameExtensionToMatchFilter(dialog, ConvertFilter(raw.c_str()), dialog.GetFilterIndex());
      break;
    }
    default:
      break;
  }
  return 0;
}
