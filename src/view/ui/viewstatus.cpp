#include "view/ui/viewstatus.h"

#include <utility>

namespace {
TViewStatusSink& Sink() {
  static TViewStatusSink sink;
  return sink;
}
}  // namespace

TViewStatusSink SetViewStatusSink(TViewStatusSink sink) { return std::exchange(Sink(), std::move(sink)); }

namespace {
// The view's own hints; other ids are the shell's resources.
const char* OwnHint(int id) {
  switch (id) {
    case 637: return "Time under the pointer.  Click to type the first time to show.";
    case 638: return "Time from the delta mark.  Click to type an amount to scroll by.";
    case 639: return "Type the time to show at the left edge and press Enter.";
    case 640: return "Type the amount to scroll by and press Enter.";
    default: return nullptr;
  }
}
}  // namespace

void ViewStatusMessage(int id) {
  if (const char* own = OwnHint(id)) {
    ViewStatusMessage(own);
    return;
  }
  if (Sink().showId) Sink().showId(id);
}

void ViewStatusMessage(const char* text) {
  if (Sink().showText) Sink().showText(text);
}

void ViewStatusRestore() {
  if (Sink().restore) Sink().restore();
}
