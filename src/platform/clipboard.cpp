/*
 * Holds the pointer to the installed clipboard and an in-memory fallback used while it is null, in
 * which text and pictures displace each other and a refused call leaves the contents alone.
 */
#include "platform/clipboard.h"

namespace kv {

namespace {
IClipboard* gInstalled = nullptr;
}  // namespace

bool THeadlessClipboard::SetText(const std::string& text) {
  if (fUnavailable) return false;
  fText = text;
  fHasText = true;
  fPictures.clear();
  return true;
}

bool THeadlessClipboard::SetPictures(const std::vector<std::pair<std::string, std::string>>& formats) {
  if (fUnavailable || formats.empty()) return false;
  fText.clear();
  fHasText = false;
  fPictures = formats;
  return true;
}

bool THeadlessClipboard::GetText(std::string& text) {
  if (fUnavailable || !fHasText) return false;
  text = fText;
  return true;
}

IClipboard& Clipboard() {
  static THeadlessClipboard headless;
  return gInstalled ? *gInstalled : headless;
}

// Nothing here deletes the installed clipboard, so it must live as long as it is installed.
IClipboard* SetClipboard(IClipboard* clipboard) {
  IClipboard* previous = gInstalled;
  gInstalled = clipboard;
  return previous;
}

}  // namespace kv
