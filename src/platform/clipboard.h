#pragma once
// The system clipboard as the program uses it: one text in, one text out.
// The headless implementation (the default) keeps the text in memory; the
// program installs the Qt one at start-up.
#include <string>
#include <utility>
#include <vector>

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
  bool SetPicture(const std::string& mimeType, const std::string& bytes) { return SetPictures({{mimeType, bytes}}); }
  // One picture in several formats (MIME type and bytes each, the one a
  // pasting program likes best first) replaces what the clipboard held.
  virtual bool SetPictures(const std::vector<std::pair<std::string, std::string>>& formats) {
    (void)formats;
    return false;
  }
};

class THeadlessClipboard : public IClipboard {
 public:
  bool SetText(const std::string& text) override;
  bool GetText(std::string& text) override;
  bool SetPictures(const std::vector<std::pair<std::string, std::string>>& formats) override;
  // The picture last put there, in each of its formats (none when text
  // came after it).
  const std::vector<std::pair<std::string, std::string>>& Pictures() const { return fPictures; }
  // Tests make the clipboard refuse to open.
  bool fUnavailable = false;

 private:
  std::string fText;
  bool fHasText = false;
  std::vector<std::pair<std::string, std::string>> fPictures;
};

// The installed clipboard (the headless one until another is installed).
IClipboard& Clipboard();
// Installs a clipboard (null: back to the headless one) and returns the
// previous one (null when that was the headless one).
IClipboard* SetClipboard(IClipboard* clipboard);

}  // namespace kv
