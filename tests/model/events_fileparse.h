#pragma once
// A small native reader for the event tests: the tests' reader with the
// event-line rule of files of version 3.1 and later (empty fields kept, as
// the extended-state field needs).
#include <cstring>

#include "core/numformat.h"
#include "model/events/eventblock.h"
#include "support/test_fileparse.h"

class TEventTestFileParse : public TTestFileParse {
 public:
  using TTestFileParse::TTestFileParse;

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
  TReadType FindNextKeyWord() override { return 0; }
};
