#include "platform/clipboard.h"

namespace kv {

namespace {
IClipboard* gInstalled = nullptr;
}  // namespace

bool THeadlessClipboard::SetText(const std::string& text) {
  if (fUnavailable) return false;
  fText = text;
  fHasText = true;
  fPictureType.clear();
  fPicture.clear();
  return true;
}

bool THeadlessClipboard::SetPicture(const std::string& mimeType, const std::string& bytes) {
  if (fUnavailable) return false;
  fText.clear();
  fHasText = false;
  fPictureType = mimeType;
  fPicture = bytes;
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

IClipboard* SetClipboard(IClipboard* clipboard) {
  IClipboard* previous = gInstalled;
  gInstalled = clipboard;
  return previous;
}

}  // namespace kv
