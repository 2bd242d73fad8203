#pragma once
// A small native reader for tests of record readers: lines from a string,
// split at tabs with every tab counting (as files of version 2.1 and later
// are), into a word table of its own.  Read codes are recorded, not shown.
// No line is an event line; a test that needs events overrides IsLineEvent.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "reader/fileparse.h"

class TTestFileParse : public TFileParse {
 public:
  explicit TTestFileParse(const std::string& content) : in(content) {
    stream = &in;
    fieldSeparator = '\t';
  }
  ~TTestFileParse() override { CloseWithoutDeleting(); }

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

  bool OpenClipboardForSignalPaste() override { return false; }
  bool OpenFromStream(std::istream&) override { return false; }
  bool OpenAsNew(const char*) override { return false; }
  bool OpenForMerge(const char*) override { return false; }
  bool OpenForCompare(const char*) override { return false; }
  bool OpenAsLibrary(const char*, TLibrary*) override { return false; }
  bool IsLineEvent(TFileEventInfo&) override { return false; }
  TFieldType ReadNextField() override {
    if (!GetLine()) return 158;
    return std::strcmp(words[0], "!") == 0 ? 139 : 157;
  }
  bool Parse() override { return false; }
  TReadType FindNextKeyWord() override { return 32; }
  void SetActualScrollPos() override {}
  void SetLocalScrollPos(double, double, double) override {}
  void SetReadCode(TReadCode code, const TMyString& text) override {
    codes.push_back(code);
    texts.push_back(static_cast<const char*>(text));
    lines.push_back(lineCount);
  }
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
  std::vector<std::string> texts;
  std::vector<int> lines;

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
