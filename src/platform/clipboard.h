#pragma once
// The system clipboard as the program uses it: one text in, one text out.
// The headless implementation (the default) keeps the text in memory; the
// program installs the Qt one at start-up.
#include <string>

namespace kv {

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  // False when the clipboard cannot be opened: it stays as it was.
  virtual bool SetText(const std::string& text) = 0;
  // False when the clipboard holds no text or cannot be opened.
  virtual bool GetText(std::string& text) = 0;
  // A picture in one format (a MIME type such as "image/png" and the file's
  // bytes) replaces what the clipboard held; false when it cannot be opened.
  virtual bool SetPicture(const std::string& mimeType, const std::string& bytes) {
    (void)mimeType;
    (void)bytes;
    return false;
  }
};

class THeadlessClipboard : public IClipboard {
 public:
  bool SetText(const std::string& text) override;
  bool GetText(std::string& text) override;
  bool SetPicture(const std::string& mimeType, const std::string& bytes) override;
  // The picture last put there ("" when text came after it).
  const std::string& PictureType() const { return fPictureType; }
  const std::string& Picture() const { return fPicture; }
  // Tests make the clipboard refuse to open.
  bool fUnavailable = false;

 private:
  std::string fText;
  bool fHasText = false;
  std::string fPictureType;
  std::string fPicture;
};

// The installed clipboard (the headless one until another is installed).
IClipboard& Clipboard();
// Installs a clipboard (null: back to the headless one) and returns the
// previous one (null when that was the headless one).
IClipboard* SetClipboard(IClipboard* clipboard);

}  // namespace kv
