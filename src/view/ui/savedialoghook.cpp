#include "view/ui/savedialoghook.h"

#include <QFileDialog>
#include <QLineEdit>

#include "document/parmfiles.h"

namespace {

// What the hook asks of the dialog, answered by the program's file dialog.
class TQtSaveFileDialog : public ISaveFileDialog {
 public:
  TQtSaveFileDialog(QFileDialog& dialog, std::string raw) : fDialog(dialog), fRaw(std::move(raw)) {}
  void SetDefaultExtension(const char* extension) override {
    fDialog.setDefaultSuffix(QString::fromUtf8(extension ? extension : ""));
  }
  bool GetTypedFileName(std::string& name) override {
    QLineEdit* edit = NameField();
    if (!edit) return false;
    name = edit->text().toStdString();
    return true;
  }
  void SetTypedFileName(const char* name) override {
    if (QLineEdit* edit = NameField()) edit->setText(QString::fromUtf8(name ? name : ""));
  }
  std::string GetFilter() override { return fRaw; }
  unsigned long GetFilterIndex() override {
    const qsizetype at = fDialog.nameFilters().indexOf(fDialog.selectedNameFilter());
    return at < 0 ? 0 : static_cast<unsigned long>(at) + 1;
  }

 private:
  QLineEdit* NameField() const { return fDialog.findChild<QLineEdit*>("fileNameEdit"); }
  QFileDialog& fDialog;
  std::string fRaw;
};

}  // namespace

kv::TSaveTypeHook SaveAsTypeHook(const std::vector<std::pair<std::string, std::string>>& types) {
  // The types as the hook reads them: label and pattern texts, each ended
  // by a NUL, the whole ended by a second NUL.
  std::string raw;
  for (const auto& [label, pattern] : types) {
    raw += label;
    raw += '\0';
    raw += pattern;
    raw += '\0';
  }
  raw += '\0';
  return [raw](QFileDialog& dialog) {
    TQtSaveFileDialog d(dialog, raw);
    SaveAsHookProc(d, kSaveDialogTypeChanged);
  };
}

kv::TSaveTypeHook SaveAsTypeHook(const std::vector<TDiagramFilter>& filters) {
  std::vector<std::pair<std::string, std::string>> types;
  for (const TDiagramFilter& f : filters) types.emplace_back(f.label, f.pattern);
  return SaveAsTypeHook(types);
}

const char* ExportFilterPatternOf(unsigned long index) {
  static std::string pattern;
  const std::vector<TDiagramFilter> filters = GetDiagramFilters().ExportFilters();
  if (index < 1 || index > filters.size()) return nullptr;
  pattern = filters[index - 1].pattern;
  return pattern.c_str();
}
