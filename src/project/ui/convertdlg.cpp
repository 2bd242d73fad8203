#include "project/ui/convertdlg.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/qt/execdialog.h"

namespace {
std::function<std::string()>& Source() {
  static std::function<std::string()> source;
  return source;
}
int gChosenIndex = -1;
bool gChosen = false;
}  // namespace

void SetExportFilterSource(std::function<std::string()> source) { Source() = std::move(source); }

TConvertDialog::TConvertDialog(QWidget* parent) : TDialogBase(parent, "Convert Diagrams") {
  auto* top = new QVBoxLayout(this);
  auto* label = new QLabel("Convert the project's timing diagrams to:");
  top->addWidget(label);
  fList = Id(new QComboBox, 1071);
  fList->setMinimumWidth(260);
  label->setBuddy(fList);
  top->addWidget(fList);
  top->addWidget(MakeOkCancel());
  // Pairs of description and patterns; each description is one entry.
  std::string filters = Source() ? Source()() : std::string();
  std::size_t pos = 0;
  while (pos < filters.size()) {
    std::size_t end = filters.find('\0', pos);
    if (end == std::string::npos || end == pos) break;
    fList->addItem(QString::fromUtf8(filters.substr(pos, end - pos).c_str()));
    std::size_t patterns = filters.find('\0', end + 1);
    if (patterns == std::string::npos) break;
    pos = patterns + 1;
  }
  fList->setCurrentIndex(fList->count() > 0 ? 0 : -1);
}

void TConvertDialog::CmOk() {
  gChosenIndex = fList->currentIndex();
  gChosen = true;
  EndOk();
}

bool CreateConvertDialog(QWidget* parent) {
  TConvertDialog dialog(parent);
  return kv::ExecDialog(dialog) == QDialog::Accepted;
}

int ConvertDialogExtension() { return gChosen ? gChosenIndex + 1 : 0; }
