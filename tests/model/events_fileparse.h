#pragma once
// A small native reader for the event tests: lines from a string, split at
// every tab (empty fields kept, as the extended-state field needs), and the
// event-line rule of files of version 3.1 and later.  Read codes are
// recorded, not shown.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/numformat.h"
#include "core/qstring.h"
#include "document/fileparse.h"
#include "model/events/eventblock.h"

class TEventTestFileParse : public TFileParse {
 public:
  explicit TEventTestFileParse(const std::string& content) : in(content) {
    stream = &in;
    fieldSeparator = '\t';
  }
  ~TEventTestFileParse() override { CloseWithoutDeleting(); }

  bool GetLineOnly() override { return ReadRaw(); }
  bool GetLineNoDup() override { return GetLine(); }
  bool GetLine() override {
    for (;;) {
      wordCount = 0;
      if (!ReadRaw()) return false;
      std::size_t n = std::strlen(lineBuffer);
      if (n && lineBuffer[n - 1] == '\r') lineBuffer[n - 1] = '\0';
      std::strcpy(lineCopy, lineBuffer);
      TQString line(lineBuffer);
      wordCount = line.WordSplitNoSkip(table, fieldSeparator);
      words = table.Words();
      if (wordCount > 0) return true;
    }
  }
  TQString& GetStringFromArray(int i) override {
    if (i >= wordCount) {
      SetReadCode(kReadInvalidString, "");
      return wordCount ? words[wordCount - 1] : empty;
    }
    return words[i];
  }

  // E<n> state min max exstate driven minunc [options: LOCKED, DR <digit>]
  bool IsLineEvent(TFileEventInfo& info) override {
    if (wordCount < 4 || words[0][0] != 'E') return false;
    info = TFileEventInfo();
    info.EventNumber = static_cast<long long>(kv::ParseDouble(static_cast<const char*>(words[0]) + 1));
    char state = words[1][0];
    if (state == 'I') state = 'X';
    if (state == 'T') state = 'Z';
    info.State = state;
    info.MinTime = kv::ParseDouble(words[2]);
    info.MaxTime = kv::ParseDouble(words[3]);
    if (wordCount > 4) info.ExState = words[4];
    if (wordCount > 5) info.Driven = words[5][0] == '1' ? 1 : 0;
    if (wordCount > 6) info.MinUncertainty = kv::ParseDouble(words[6]);
    for (int i = 7; i < wordCount; ++i) {
      if (std::strcmp(words[i], "LOCKED") == 0) {
        info.Locked = true;
      } else if (std::strcmp(words[i], "DR") == 0) {
        if (i + 1 >= wordCount) return false;
        info.DelayRule = words[i + 1][0] - '0';
        ++i;
      }
    }
    return true;
  }

  bool OpenClipboardForSignalPaste() override { return false; }
  bool OpenFromStream(std::istream&) override { return false; }
  bool OpenAsNew(const char*) override { return false; }
  bool OpenForMerge(const char*) override { return false; }
  bool OpenForCompare(const char*) override { return false; }
  bool OpenAsLibrary(const char*, TLibrary*) override { return false; }
  TFieldType ReadNextField() override {
    if (!GetLine()) return 158;
    return std::strcmp(words[0], "!") == 0 ? 139 : 157;
  }
  bool Parse() override { return false; }
  TReadType FindNextKeyWord() override { return 0; }
  void SetActualScrollPos() override {}
  void SetLocalScrollPos(double, double, double) override {}
  void SetReadCode(TReadCode code, const TMyString&) override { codes.push_back(code); }
  bool EvaluateBusSignals() override { return true; }
  int GetFileVersion() override { return 70; }
  int GetOpenMode() override { return 0; }
  bool AreBusesEvaluated() override { return false; }
  void MakeParmNameValid(char*) override {}
  void MakeSignalNameValid(char*) override {}
  bool OpenAsFilter(const char*) override { return false; }
  void ParseError() override {}
  TFileType GetFileType() override { return kFileNative; }

  std::vector<int> codes;

 private:
  bool ReadRaw() {
    if (!std::getline(in, raw)) return false;
    ++lineCount;
    std::size_t n = raw.size() < sizeof lineBuffer - 1 ? raw.size() : sizeof lineBuffer - 1;
    std::memcpy(lineBuffer, raw.data(), n);
    lineBuffer[n] = '\0';
    return true;
  }

  std::istringstream in;
  std::string raw;
  TWordTable table;
  TQString empty;
};
