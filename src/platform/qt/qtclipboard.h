#pragma once
// The system clipboard through Qt (the application's clipboard: plain text, pictures).
#include "platform/clipboard.h"

namespace kv::qt {

class TQtClipboard : public IClipboard {
 public:
  bool SetText(const std::string& text) override;
  bool GetText(std::string& text) override;
  bool SetPictures(const std::vector<std::pair<std::string, std::string>>& formats) override;
};

// Installs the Qt clipboard once a QGuiApplication exists.
void InstallQtClipboard();

}  // namespace kv::qt
