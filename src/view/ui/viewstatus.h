#pragma once
// The status-line hints of the diagram view's windows.  The status bar
// belongs to the shell above this library, so the shell says where the
// hints go; until it does they go nowhere.
#include <functional>
#include <string>

struct TViewStatusSink {
  std::function<void(int id)> showId;        // a string resource by number
  std::function<void(const char*)> showText;  // a text built in code
  std::function<void()> restore;              // the normal text again
};

// Installs the sink and answers the previous one.
TViewStatusSink SetViewStatusSink(TViewStatusSink sink);
void ViewStatusMessage(int id);
void ViewStatusMessage(const char* text);
void ViewStatusRestore();
