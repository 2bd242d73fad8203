/*
 * Resets, writes and reads back a diagram's test bench settings, kept in the native file as one
 * block of tab-separated keyword lines closed by "!". Defaults come partly from constants and
 * partly from the global options. The writer and the reader share no table, so a keyword written
 * here needs its own case in the reader's switch, or the read depends on the print settings
 * accepting it. Reading changes the object line by line and resets nothing first, so fields the
 * block does not mention keep their values and listed files join those already present.
 */
#include "options/tbsettings.h"

#include <ostream>
#include <string>

#include "core/numformat.h"
#include "options/options.h"
#include "options/optionshost.h"
#include "reader/fieldtypes.h"

// With no options object, the six fields copied from it keep their present values, while the four
// code switches, the time-out and both lists are still reset.
void TDiagramTestBenchSettings::ResetSettings() {
  AbortHdlCodeEnabled = DelayHdlCodeEnabled = SampleHdlCodeEnabled = MarkerHdlCodeEnabled = true;
  TimeOutInDiagramLengths = 0;
  if (const TOptions* o = GetOptions()) {
    VerboseSamples = o->TestBenchVerboseSamples;
    VerboseSequenceVerification = o->TestBenchVerboseSequenceVerification;
    VerboseDelays = o->TestBenchVerboseDelays;
    VerboseFileInput = o->TestBenchVerboseFileInput;
    IncludeDelayTime = o->TestBenchIncludeDelayTime;
    ExecuteFromTopLevel = o->TestBenchExecuteFromTopLevel;
  }
  // The file-name objects are shared and stay alive.
  FilesBeforeDiagramModel.flush(0);
  FilesInsideDiagramModelDeclarationSection.flush(0);
}

namespace {
// The reader takes lines of up to 999 characters and appends every line of
// a list's keyword, so a long list goes on as many lines as it needs.
constexpr std::size_t kListLineChars = 900;

// Packs paths greedily onto tab-separated lines, repeating the keyword at the start of each. With
// the 23-character "FilesBeforeDiagramModel" and paths of 400 characters, two paths bring the line
// to 825; a third would make 1226, so it starts a new line.
void PrintFiles(std::ostream& os, const char* keyword, const DList<TSFileName*>& list) {
  std::string line = keyword;
  std::size_t onLine = 0;
  for (const DListElement<TSFileName*>* e = list.head.next; e != &list.tail; e = e->next) {
    std::string path = e->item->GetCanonical();
    // The onLine test keeps a path that is too long by itself from first putting out a line with
    // only the keyword.
    if (onLine > 0 && line.size() + 1 + path.size() > kListLineChars) {
      os << line << '\n';
      line = keyword;
      onLine = 0;
    }
    line += '\t';
    line += path;
    ++onLine;
  }
  // Writes the last, partly filled line. For an empty list this is the bare keyword, which reads
  // back as no files.
  os << line << '\n';
}

void PrintSwitch(std::ostream& os, const char* keyword, bool value) {
  os << keyword << '\t' << (value ? '1' : '0') << '\n';
}
}  // namespace

void TDiagramTestBenchSettings::PrintOn(std::ostream& os) const {
  os << "DIAGRAMTESTBENCHSETTINGS\n";
  PrintFiles(os, "FilesBeforeDiagramModel", FilesBeforeDiagramModel);
  PrintFiles(os, "FilesInsideDiagramModelDeclarationSection", FilesInsideDiagramModelDeclarationSection);
  PrintSwitch(os, "AbortHdlCodeEnabled", AbortHdlCodeEnabled);
  PrintSwitch(os, "DelayHdlCodeEnabled", DelayHdlCodeEnabled);
  PrintSwitch(os, "SampleHdlCodeEnabled", SampleHdlCodeEnabled);
  PrintSwitch(os, "MarkerHdlCodeEnabled", MarkerHdlCodeEnabled);
  PrintSwitch(os, "VerboseSamples", VerboseSamples);
  PrintSwitch(os, "VerboseDelays", VerboseDelays);
  PrintSwitch(os, "VerboseFileInput", VerboseFileInput);
  PrintSwitch(os, "VerboseSequenceVerification", VerboseSequenceVerification);
  PrintSwitch(os, "IncludeDelayTime", IncludeDelayTime);
  PrintSwitch(os, "ExecuteFromTopLevel", ExecuteFromTopLevel);
  char num[kv::kNumTextSize];
  kv::FormatInt(TimeOutInDiagramLengths, num);
  os << "TimeOutInDiagramLengths\t" << num << '\n';
  os << "!\n\n";
}

// Expects the block's heading line to be consumed already. On false, the lines read before the
// failure stay applied.
bool TDiagramTestBenchSettings::ReadFromPRJ(TFileParse& reader) {
  for (;;) {
    TFieldType code = reader.ReadNextField();
    // Field 1 of the line, or "" when the line has no value.
    auto value = [&reader]() -> std::string {
      return reader.wordCount > 1 ? std::string(static_cast<const char*>(reader.GetStringFromArray(1))) : "";
    };
    // Each case must either set this and break, or continue or return, because the code after the
    // switch dereferences it unchecked.
    bool* sw = nullptr;
    switch (code) {
      case kFieldFilesBeforeDiagramModel:
      case kFieldFilesInsideDiagramModelDeclarationSection: {
        DList<TSFileName*>& list =
            code == kFieldFilesBeforeDiagramModel ? FilesBeforeDiagramModel : FilesInsideDiagramModelDeclarationSection;
        // Word 0 is the keyword, so the paths start at 1.
        for (int i = 1; i < reader.wordCount; ++i) {
          std::string path = static_cast<const char*>(reader.GetStringFromArray(i));
          if (path.empty()) continue;  // a stray tab names no file
          // A file already listed is not listed twice: re-reading a snapshot
          // or pasting from the same diagram would otherwise grow the lists.
          list.AddAtTailNoDup(TSFileName::NewTSFileName(path.c_str()));
        }
        continue;
      }
      case kFieldAbortHdlCodeEnabled: sw = &AbortHdlCodeEnabled; break;
      case kFieldDelayHdlCodeEnabled: sw = &DelayHdlCodeEnabled; break;
      case kFieldSampleHdlCodeEnabled: sw = &SampleHdlCodeEnabled; break;
      case kFieldMarkerHdlCodeEnabled: sw = &MarkerHdlCodeEnabled; break;
      case kFieldVerboseSamples: sw = &VerboseSamples; break;
      case kFieldVerboseDelays: sw = &VerboseDelays; break;
      case kFieldVerboseFileInput: sw = &VerboseFileInput; break;
      case kFieldVerboseSequenceVerification: sw = &VerboseSequenceVerification; break;
      case kFieldIncludeDelayTime: sw = &IncludeDelayTime; break;
      case kFieldExecuteFromTopLevel: sw = &ExecuteFromTopLevel; break;
      case kFieldTimeOutInDiagramLengths: {
        std::string v = value();
        // "DEFAULT" leaves the value the field already has.
        if (v != "DEFAULT") {
          double d = kv::ParseDouble(v.c_str());
          // Truncated toward zero; beyond the int range it stops at the range.
          if (d != d) d = 0;
          // The limits must come before the cast, since converting an out-of-range double to an
          // integer is undefined. So 3e9 gives 2147483647, and -2.9 gives -2.
          if (d > 2147483647.0) d = 2147483647.0;
          if (d < -2147483648.0) d = -2147483648.0;
          TimeOutInDiagramLengths = static_cast<std::int32_t>(d);
        }
        continue;
      }
      case kFieldEndBlock:
        GetOptionsHost().RedrawDgm();
        return true;
      case kFieldEndOfInput:
        reader.SetReadCode(kReadEarlyEof, TMyString());
        return false;
      case kFieldNotKeyword:
        reader.SetReadCode(kReadUnknownWord, TMyString(static_cast<const char*>(reader.GetStringFromArray(0))));
        return false;
      // Other known keywords are offered to the print settings. If these refuse one, or there is
      // no options object, the read ends as an invalid word.
      default: {
        TMyString keyword(static_cast<const char*>(reader.GetStringFromArray(0)));
        std::string v = value();
        TOptions* o = GetOptions();
        if (o && o->PrintSettings.ReadIn(code, v.c_str())) continue;
        reader.SetReadCode(kReadInvalidWord, keyword);
        return false;
      }
    }
    std::string v = value();
    // Any nonzero number turns the switch on, so 1 and 0 as written by PrintSwitch read back
    // unchanged.
    if (v != "DEFAULT") *sw = kv::ParseDouble(v.c_str()) != 0.0;
  }
}
