/*
 * Routes requests to the installed host, or to a default built on first use, and holds the
 * base-class bodies needing complete types.
 */
#include "options/optionshost.h"


#include "options/options.h"
#include "options/liblistbase.h"

namespace {
IOptionsHost* gHost = nullptr;

IOptionsHost& DefaultHost() {
  static IOptionsHost host;
  return host;
}
}  // namespace

IOptionsHost::~IOptionsHost() { delete fLibs; }

void IOptionsHost::ParmWindowSetDisplayTimeUnit(TOptions& options, TUnit u) {
  if (u != options.GetDisplayTimeUnit()) options.SetDisplayTimeUnit(u);
}

int IOptionsHost::FontPixelHeight(TFontObject& font) {
  // Measured on the screen; the windows measure on their own device.
  return font.CalculateFontHeight(static_cast<HDC>(nullptr));
}

// The host owns the list and deletes it in its destructor, so callers must not.
TLibListBase* IOptionsHost::GetActiveLibList() {
  if (!fLibs) fLibs = new TLibEntryList;
  return fLibs;
}

bool IOptionsHost::StatusBarEnabled(const TOptions& options) { return options.StatusBarMessages; }

IOptionsHost& GetOptionsHost() { return gHost ? *gHost : DefaultHost(); }

// Ownership stays with the caller; passing the returned pointer back, even null, restores the
// earlier state.
IOptionsHost* SetOptionsHost(IOptionsHost* host) {
  IOptionsHost* prev = gHost;
  gHost = host;
  return prev;
}
