#include "dialogs/misc/filechoosers.h"

#include <QLineEdit>
#include <memory>

#include "app/controls/histctl.h"
#include "core/numformat.h"
#include "model/parameters/parm.h"
#include "model/signals/tsignal.h"
#include "project/simproject.h"
#include "simulator/backend.h"
#include "testbench/compinfo.h"

namespace {

bool EmptyOrBlank(const std::string& s) { return s.empty() || s == " "; }

std::string Cut6(const std::string& s) { return s.substr(0, 6); }

std::string Utf8(const QString& s) { return s.toUtf8().left(20009).toStdString(); }

std::string TextOf(QLineEdit* e) { return e ? Utf8(e->text()) : std::string(); }

// The combo box's text operation: select the first entry that begins with
// the text (ignoring case), else put the text into the edit field.
void ShowIn(QComboBox* box, const std::string& text) {
  const QString t = QString::fromStdString(text);
  for (int i = 0; i < box->count(); ++i)
    if (!t.isEmpty() && box->itemText(i).startsWith(t, Qt::CaseInsensitive)) {
      box->setCurrentIndex(i);
      return;
    }
  box->setCurrentIndex(-1);
  if (box->isEditable()) box->setEditText(t);
}

void ShowRow(THistoryControl* row, const std::string& text) {
  if (row) row->AddNoDupAndShow(text.c_str());
}

std::string Prop(TParm* p, const char* key, bool* present = nullptr) {
  TProp* prop = p ? p->Props.Find(key) : nullptr;
  if (present) *present = prop != nullptr;
  return prop ? std::string(static_cast<const char*>(prop->value)) : std::string();
}

TSignalObj* SampleSignal(TParm* sample) { return sample ? sample->GetEndingEvent().GetSignal() : nullptr; }

std::string SignalType(TSignalObj* s) {
  if (!s) return "";
  TSimulationProject* p = GetSimulationProject();
  const bool vhdl = p && std::string(p->GetSimulationLanguage()) == "vhdl";
  const char* t = vhdl ? s->GetVhdlType() : s->GetVerilogType();
  return t ? t : "";
}

}  // namespace

// ---- TColumnHeaderComboBox ----------------------------------------------------

TColumnHeaderComboBox::TColumnHeaderComboBox(QWidget* parent) : QComboBox(parent) { SetupWindow(); }

void TColumnHeaderComboBox::SetListType(bool input) {
  ListTypeSet = true;
  ListType = input ? kSignalInputType : kSampleOutputType;
}

std::string TColumnHeaderComboBox::SelectedText() const {
  return currentIndex() < 0 ? std::string() : Utf8(itemText(currentIndex()));
}

void TColumnHeaderComboBox::Show(const std::string& text) { ShowIn(this, text); }

void TColumnHeaderComboBox::FillColumnHeaderList(TFileAssocNode* assoc) {
  clear();
  if (!assoc) {
    setEnabled(false);
    return;
  }
  std::unique_ptr<DListIterator<TFileColumnNode*>> it(assoc->GetColumnIter());
  for (; it->NotAtTail(); it->PreInc()) addItem(QString::fromStdString(it->Current()->GetColumnName()));
}

void TColumnHeaderComboBox::Disable() {
  clear();
  setEnabled(false);
}

void TColumnHeaderComboBox::SetIndex(const std::string& column, TFileAssocNode* assoc) {
  if (!assoc) return;
  if (assoc->GetColumnCount() == 1) {
    setCurrentIndex(count() > 0 ? 0 : -1);
    StateCode = 0;
    return;
  }
  if (assoc->FindColumnNode(column)) {
    Show(column);
    StateCode = 0;
  } else {
    StateCode = 3;
  }
  setEnabled(true);
}

std::string TColumnHeaderComboBox::GetColumnHeader(TFileAssocNode* assoc) {
  if (currentIndex() < 0) return "";
  const std::string text = SelectedText();
  SetIndex(text, assoc);
  return text.empty() ? "" : CurrentColumn;
}

std::string TColumnHeaderComboBox::BuildAndCheckBitInfo(const std::string& column, TFileAssocNode* assoc,
                                                        TSignalObj* signal, const std::string& msb,
                                                        const std::string& lsb) {
  return ::BuildAndCheckBitInfo(column, assoc, signal, msb, lsb, &StateCode);
}

std::string TColumnHeaderComboBox::Enable(const std::string& column, TFileAssocNode* assoc) {
  if (!assoc) return "";
  FillColumnHeaderList(assoc);
  if (column.empty()) return "";
  PriorColumn = CurrentColumn = column;
  Show(column);
  TFileColumnNode* c = assoc->FindColumnNode(column);
  if (!c || !c->HasSignalData() || c->GetRadix() == "real" || c->GetRadix() == "dec") return "";
  if (!SignalObj) return "";
  return BuildAndCheckBitInfo(column, assoc, SignalObj, SignalObj->GetMSB() ? SignalObj->GetMSB() : "",
                              SignalObj->GetLSB() ? SignalObj->GetLSB() : "");
}

std::string TColumnHeaderComboBox::HandleColumnChange(TSignalObj* signal, TFileAssocNode* assoc,
                                                      const std::string& row) {
  std::string column = SelectedText();
  if (!assoc) return "";
  FillColumnHeaderList(assoc);
  if (assoc->GetColumnCount() == 1 && !assoc->ColumnListIsEmpty())
    column = assoc->GetColumnList()->head.next->item->GetColumnName();
  SetIndex(column, assoc);
  std::string text = "@" + assoc->GetFileHandle();
  if (!row.empty()) text += "[" + row + "]";
  if (column.empty()) StateCode = 1;
  if (StateCode != 0) return text;
  text += "." + column;
  TFileColumnNode* c = assoc->FindColumnNode(column);
  TSimulationProject* p = GetSimulationProject();
  const bool vhdl = p && std::string(p->GetSimulationLanguage()) == "vhdl";
  const std::string vhdlType = signal && signal->GetVhdlType() ? signal->GetVhdlType() : "";
  if (vhdl && c && vhdlType != "real" && c->GetRadix() != "real") {
    if (vhdlType == "integer") text += ::BuildBitInfo(c->GetMSB(), c->GetLSB());
    else
      text += BuildAndCheckBitInfo(column, assoc, signal, signal && signal->GetMSB() ? signal->GetMSB() : "",
                                   signal && signal->GetLSB() ? signal->GetLSB() : "");
  } else if (c) {
    StateCode = c->CheckRealData(signal);
  }
  CurrentColumn = column;
  return text;
}

std::string TColumnHeaderComboBox::FromDialog(TSignalObj* signal, TFileAssocNode* assoc, TFileAssocNode* old,
                                              const std::string& column, const std::string& row,
                                              const std::string& msb, const std::string& lsb) {
  CurrentColumn = column;
  if (!assoc) {
    RemoveReference(old);
    StateCode = 0;
    return "";
  }
  if (column.empty()) {
    StateCode = 1;
    return "";
  }
  TFileColumnNode* c = assoc->FindColumnNode(column);
  if (!c || !c->AddSignal(signal, msb.c_str(), lsb.c_str())) {
    StateCode = 1;
    return "";
  }
  RemoveReference(old);
  StateCode = 0;
  std::string text = "@" + assoc->GetFileHandle();
  if (!row.empty()) text += "[" + row + "]";
  text += "." + c->GetColumnName();
  if (c->GetRadix() != "real" && c->GetRadix() != "dec") {
    const std::string slice = ::BuildBitInfo(msb, lsb);
    text += slice.empty() && c->GetBitSize() > 1 ? "[0]" : slice;
  } else if (!msb.empty() || !lsb.empty()) {
    ShowOutputFileHandleErrorMsg(10);
  }
  return text;
}

void TColumnHeaderComboBox::RemoveReference(TFileAssocNode* assoc) {
  if (!assoc) return;
  if (TFileColumnNode* c = assoc->FindColumnNode(PriorColumn)) c->RemoveReference();
}

void TColumnHeaderComboBox::ToDialog(TParm* sample, TFileAssocNode* assoc, QLineEdit* msb, QLineEdit* lsb) {
  if (!assoc) return;
  FillColumnHeaderList(assoc);
  bool present = false;
  const std::string column = Prop(sample, "SampleFileColumn", &present);
  if (present && column != " ") {
    setEnabled(true);
    PriorColumn = CurrentColumn = column;
    Show(column);
    if (TFileColumnNode* c = assoc->FindColumnNode(column)) {
      bool has = false;
      const std::string m = Prop(sample, "SampleFileMSB", &has);
      if (msb) msb->setText(QString::fromStdString(has ? m : c->GetMSB()));
      const std::string l = Prop(sample, "SampleFileLSB", &has);
      if (lsb) lsb->setText(QString::fromStdString(has ? l : c->GetLSB()));
      EnableBitBoxesByRadix(SampleSignal(sample), c, msb, lsb);
    }
  } else {
    PriorColumn.clear();
  }
}

void TColumnHeaderComboBox::EnableBitBoxesByRadix(TSignalObj*, TFileColumnNode* column, QLineEdit* msb,
                                                  QLineEdit* lsb) {
  const bool on = column && column->GetRadix() != "real" && column->GetRadix() != "dec";
  if (msb) msb->setEnabled(on);
  if (lsb) lsb->setEnabled(on);
}

void TColumnHeaderComboBox::HandleColumnChange(TParm* sample, TFileAssocNode* assoc, TFileAssocNode*,
                                               QLineEdit* msb, QLineEdit* lsb) {
  std::string column = SelectedText();
  if (!assoc) return;
  FillColumnHeaderList(assoc);
  if (assoc->GetColumnCount() == 1 && !assoc->ColumnListIsEmpty())
    column = assoc->GetColumnList()->head.next->item->GetColumnName();
  auto bits = [msb, lsb](bool on) {
    if (msb) msb->setEnabled(on);
    if (lsb) lsb->setEnabled(on);
  };
  if (column.empty()) {
    bits(false);
    return;
  }
  SetIndex(column, assoc);
  CurrentColumn = column;
  TFileColumnNode* c = assoc->FindColumnNode(column);
  if (!c) return;
  TSignalObj* signal = SampleSignal(sample);
  c->AddSignal(signal);
  const std::string type = SignalType(signal);
  if (c->GetRadix() == "real" || type == "real") {
    if (const int code = c->CheckRealData(signal)) {
      ShowOutputFileHandleErrorMsg(code);
      StateCode = 1;
    }
    bits(false);
    return;
  }
  if (c->GetRadix() == "dec") {
    bits(false);
    return;
  }
  bits(true);
  if (EmptyOrBlank(c->GetMSB()) && signal) {
    c->SetMSB(signal->GetMSB());
    c->SetLSB(signal->GetLSB());
  }
  const int columnMsb = kv::ParseInt(c->GetMSB().c_str());
  std::string shown = c->GetMSB();
  if (type != "integer" && signal && signal->GetBitSize() - 1 < columnMsb) shown = std::to_string(signal->GetBitSize() - 1);
  if (msb) msb->setText(QString::fromStdString(shown));
  if (lsb) lsb->setText(QString::fromStdString(c->GetLSB()));
}

void TColumnHeaderComboBox::FromDialog(TParm* sample, TFileAssocNode* assoc, TFileAssocNode* previous, bool fileOutput,
                                       QLineEdit* msb, QLineEdit* lsb) {
  if (!fileOutput) {
    StateCode = 0;
    return;
  }
  if (!assoc) return;
  const std::string column = SelectedText();
  if (EmptyOrBlank(column)) {
    StateCode = 1;
    return;
  }
  if (column == PriorColumn) {
    SetColumnProp(sample, column, msb, lsb);
    StateCode = 0;
    return;
  }
  TFileColumnNode* c = assoc->FindColumnNode(column);
  const bool accepted = c && c->AddSignal(SampleSignal(sample), TextOf(msb).c_str(), TextOf(lsb).c_str());
  if (accepted) {
    SetColumnProp(sample, column, msb, lsb);
    if (previous)
      if (TFileColumnNode* old = previous->FindColumnNode(PriorColumn)) old->RemoveReference();
  }
  PriorColumn = CurrentColumn = column;
  StateCode = accepted ? 0 : 1;
}

void TColumnHeaderComboBox::SetColumnProp(TParm* sample, const std::string& column, QLineEdit* msb, QLineEdit* lsb) {
  if (!sample) return;
  sample->Props.AddNoDup("SampleFileColumn", column.c_str());
  SetBitInfo(sample, msb, lsb);
}

void TColumnHeaderComboBox::SetBitInfo(TParm* sample, QLineEdit* msb, QLineEdit* lsb) {
  if (!sample) return;
  sample->Props.AddNoDup("SampleFileMSB", Cut6(TextOf(msb)).c_str());
  sample->Props.AddNoDup("SampleFileLSB", Cut6(TextOf(lsb)).c_str());
}

void TColumnHeaderComboBox::RemoveReference(TParm* sample, TFileAssocNode* assoc) {
  if (!EmptyOrBlank(PriorColumn) && assoc)
    if (TFileColumnNode* c = assoc->FindColumnNode(PriorColumn)) c->RemoveReference();
  if (sample && sample->Props.Find("SampleFileColumn")) sample->Props.AddNoDup("SampleFileColumn", " ");
  StateCode = 0;
}

int TColumnHeaderComboBox::ShowPrompt(TFileAssocNode* assoc) {
  TFileColumnNode* c = assoc && !CurrentColumn.empty() ? assoc->FindColumnNode(CurrentColumn) : nullptr;
  if (!c) return 3;
  return c->SignalDataMatches(SignalObj);
}

int TColumnHeaderComboBox::ShowPrompt(TFileAssocNode* assoc, int msb, int lsb) {
  TFileColumnNode* c = assoc ? assoc->FindColumnNode(CurrentColumn) : nullptr;
  if (!c) return 3;
  return SignalObj ? c->SliceBitsMatch(SignalObj, msb, lsb) : c->SliceBitsMatch(msb, lsb);
}

// ---- TFileAssocComboBox -------------------------------------------------------

TFileAssocComboBox::TFileAssocComboBox(QWidget* parent) : QComboBox(parent) {}

void TFileAssocComboBox::SetIsInputList(bool input) {
  InputList = input;
  fChoice.assocType = input ? kSignalInputType : kSampleOutputType;
}

TComponentInformation* TFileAssocComboBox::GetComponentInformation() const {
  TSimulationProject* p = GetSimulationProject();
  return p ? p->GetComponentInformation() : nullptr;
}

TFileAssocNode* TFileAssocComboBox::GetFileAssoc(const std::string& handle) const {
  TComponentInformation* info = GetComponentInformation();
  return info ? info->FindAssocNode(handle, fChoice.assocType) : nullptr;
}

void TFileAssocComboBox::FillFileHandleList() {
  clear();
  TComponentInformation* info = GetComponentInformation();
  if (!info) return;
  auto add = [this](DListIterator<TFileAssocNode*>* raw, bool file) {
    std::unique_ptr<DListIterator<TFileAssocNode*>> it(raw);
    for (; it->NotAtTail(); it->PreInc()) {
      TFileAssocNode* a = it->Current();
      if (a->HasFileError()) continue;
      addItem(QString::fromStdString(a->GetFileHandle() + (file ? "(file)" : "")));
    }
  };
  add(InputList ? info->GetInputFileAssocIter() : info->GetOutputFileAssocIter(), true);
  add(info->GetRamFileAssocIter(), false);
}

void TFileAssocComboBox::ParseExState(const std::string& state) { fChoice.ParseExState(state, GetComponentInformation()); }

bool TFileAssocComboBox::IsExStateFileHandle(const std::string& state) {
  ParseExState(state);
  return fChoice.isFileHandle;
}

std::string TFileAssocComboBox::SelectedText() const {
  return currentIndex() < 0 ? std::string() : Utf8(itemText(currentIndex()));
}

void TFileAssocComboBox::ShowText(const std::string& text) { ShowIn(this, text); }

bool TFileAssocComboBox::IsFileEntry(const std::string& entry, std::string* handle) {
  const size_t open = entry.find('(');
  if (open != std::string::npos && open > 0) {
    *handle = entry.substr(0, open);
    return true;
  }
  *handle = entry;
  return false;
}

int TFileAssocComboBox::ShowPrompt(TColumnHeaderComboBox* columns) {
  if (!fChoice.isFileHandle || !columns) return 0;
  TFileAssocNode* assoc = nullptr;
  if (!fChoice.handle.empty()) assoc = GetFileAssoc(fChoice.handle);
  else if (!SavedHandle.empty()) assoc = GetFileAssoc(SavedHandle);
  if (!assoc) return 0;
  if (!fChoice.msb.empty())
    return columns->ShowPrompt(assoc, kv::ParseInt(fChoice.msb.c_str()), kv::ParseInt(fChoice.lsb.c_str()));
  return columns->ShowPrompt(assoc);
}

std::string TFileAssocComboBox::Enable(const std::string& state, TColumnHeaderComboBox* columns, THistoryControl* row) {
  FillFileHandleList();
  if (row) row->AddNoDup(kReadPointer);
  std::string result;
  if (count() == 0) {
    setEnabled(false);
    if (columns) columns->setEnabled(false);
    if (row) row->setEnabled(false);
  } else {
    ParseExState(state);
    if (!fChoice.handle.empty()) {
      ShowText(fChoice.handle);
      if (columns) result = columns->Enable(fChoice.columnName, GetFileAssoc(fChoice.handle));
    } else {
      setCurrentIndex(-1);
      if (columns) {
        columns->setCurrentIndex(-1);
        columns->setEnabled(false);
        columns->StateCode = 0;
      }
    }
    PriorHandle = SavedHandle = fChoice.handle;
    if (row) {
      row->setEnabled(true);
      if (!fChoice.rowExpression.empty()) ShowRow(row, fChoice.rowExpression);
      if (fChoice.assocType != kStoreInMemoryType) row->setEnabled(false);
    }
    setEnabled(true);
  }
  const char* vhdlType = columns && columns->SignalObj ? columns->SignalObj->GetVhdlType() : nullptr;
  if (!fChoice.msb.empty() || (vhdlType && std::string(vhdlType) == "integer")) return "";
  return result;
}

std::string TFileAssocComboBox::HandleFileHandleChange(TSignalObj* signal, TColumnHeaderComboBox* columns,
                                                       THistoryControl* row) {
  if (row) row->setEnabled(true);
  const std::string entry = SelectedText();
  if (entry.empty()) {
    if (columns) columns->StateCode = 0;
    fChoice.isFileHandle = false;
    return "";
  }
  std::string handle;
  if (IsFileEntry(entry, &handle)) {
    fChoice.handle = handle;
    fChoice.assocType = kSignalInputType;
    if (row) {
      ShowRow(row, kReadPointer);
      row->setEnabled(false);
    }
  } else {
    fChoice.handle = handle;
    TComponentInformation* info = GetComponentInformation();
    if (info && info->FindRamAssocNode(handle)) {
      fChoice.assocType = kStoreInMemoryType;
      if (row) {
        row->setEnabled(true);
        const char* text = row->GetAndAddNoDup();
        fChoice.rowExpression = text && *text ? text : kReadPointer;
        if (!(text && *text)) ShowRow(row, kReadPointer);
      }
    } else {
      fChoice.assocType = kSignalInputType;
    }
  }
  std::string result;
  if (TFileAssocNode* assoc = GetFileAssoc(fChoice.handle); assoc && columns)
    result = columns->HandleColumnChange(signal, assoc, fChoice.rowExpression);
  if (columns) columns->setEnabled(true);
  fChoice.isFileHandle = true;
  return result;
}

std::string TFileAssocComboBox::GetDisplayRadix(const std::string& state) {
  ParseExState(state);
  if (!fChoice.isFileHandle || fChoice.handle.empty()) return "";
  TFileAssocNode* assoc = GetFileAssoc(fChoice.handle);
  if (!assoc) return "hex";
  if (!fChoice.columnName.empty()) {
    TFileColumnNode* c = assoc->FindColumnNode(fChoice.columnName);
    return c ? c->GetRadix() : "hex";
  }
  return assoc->GetDefaultRadix() + "(default)";
}

std::string TFileAssocComboBox::FromDialog(TSignalObj* signal, const std::string& state, TColumnHeaderComboBox* columns,
                                           THistoryControl* row) {
  ParseExState(state);
  const std::string entry = Utf8(currentText());
  if (!entry.empty()) {
    std::string handle;
    if (IsFileEntry(entry, &handle)) {
      fChoice.assocType = kSignalInputType;
    } else {
      TComponentInformation* info = GetComponentInformation();
      fChoice.assocType = info && info->FindRamAssocNode(handle) ? kStoreInMemoryType : kSignalInputType;
    }
    fChoice.handle = handle;
  }
  TFileAssocNode* assoc = fChoice.handle.empty() ? nullptr : GetFileAssoc(fChoice.handle);
  TFileAssocNode* old = PriorHandle.empty() ? nullptr : GetFileAssoc(PriorHandle);
  if (row) {
    const char* text = row->GetAndAddNoDup();
    const std::string rowText = text ? text : "";
    if (rowText != fChoice.rowExpression) {
      fChoice.rowExpression = rowText.empty() ? kReadPointer : rowText;
      if (rowText.empty()) ShowRow(row, kReadPointer);
    }
  }
  if (!columns) return "";
  const std::string column = columns->currentIndex() >= 0 ? Utf8(columns->currentText()) : fChoice.columnName;
  return columns->FromDialog(signal, assoc, old, column, fChoice.rowExpression, fChoice.msb, fChoice.lsb);
}

void TFileAssocComboBox::Disable(TColumnHeaderComboBox* columns, THistoryControl*) {
  clear();
  setEnabled(false);
  if (columns) {
    columns->Disable();
    columns->StateCode = 0;
  }
}

void TFileAssocComboBox::ToDialog(TParm* sample, TColumnHeaderComboBox* columns, THistoryControl* row, QLineEdit* msb,
                                  QLineEdit* lsb) {
  bool present = false;
  const std::string type = Prop(sample, "SampleFileType", &present);
  if (present) fChoice.assocType = type;
  FillFileHandleList();
  const std::string handle = Prop(sample, "SampleFileHandle", &present);
  if (present && handle != " ") {
    setEnabled(true);
    if (fChoice.assocType == kStoreInMemoryType) {
      bool hasRow = false;
      const std::string rowText = Prop(sample, "SampleRowExpression", &hasRow);
      if (hasRow) {
        fChoice.rowExpression = rowText;
        ShowRow(row, rowText);
      } else {
        ShowRow(row, kWritePointer);
      }
    } else {
      fChoice.assocType = kSampleOutputType;
    }
    if (TFileAssocNode* assoc = GetFileAssoc(handle)) {
      PriorHandle = SavedHandle = assoc->GetFileHandle();
      ShowText(assoc->GetFileHandle());
      if (columns) columns->ToDialog(sample, assoc, msb, lsb);
    } else {
      setEnabled(false);
    }
  } else {
    setEnabled(true);
    PriorHandle = " ";
  }
}

void TFileAssocComboBox::Enable(TParm* sample, TColumnHeaderComboBox* columns, THistoryControl* row, QLineEdit* msb,
                                QLineEdit* lsb) {
  ToDialog(sample, columns, row, msb, lsb);
  auto fields = [&](bool on) {
    if (msb) msb->setEnabled(on);
    if (lsb) lsb->setEnabled(on);
    if (row) row->setEnabled(on);
  };
  if (count() == 0) {
    setEnabled(false);
    if (columns) {
      columns->setEnabled(false);
      columns->StateCode = 0;
    }
    fields(false);
    return;
  }
  setEnabled(true);
  if (row) {
    row->setEnabled(true);
    ShowRow(row, kWritePointer);
  }
  bool present = false;
  const std::string handle = Prop(sample, "SampleFileHandle", &present);
  if (present && handle != " ") {
    bool hasType = false;
    const std::string type = Prop(sample, "SampleFileType", &hasType);
    if (hasType) fChoice.assocType = type;
    bool hasRow = false;
    const std::string rowText = Prop(sample, "SampleRowExpression", &hasRow);
    if (hasRow && rowText != " " && fChoice.assocType == kStoreInMemoryType) {
      fChoice.rowExpression = rowText;
      ShowRow(row, rowText);
    } else if (fChoice.assocType != kStoreInMemoryType) {
      if (row) row->setEnabled(false);
      fChoice.rowExpression = " ";
    }
    if (columns) columns->setEnabled(true);
  } else {
    if (columns) columns->setEnabled(false);
    fields(false);
  }
}

void TFileAssocComboBox::Disable(TColumnHeaderComboBox* columns, THistoryControl* row, QLineEdit* msb, QLineEdit* lsb) {
  clear();
  setEnabled(false);
  if (columns) {
    columns->Disable();
    columns->StateCode = 0;
  }
  for (QLineEdit* e : {msb, lsb})
    if (e) {
      e->clear();
      e->setEnabled(false);
    }
  if (row) {
    row->setEnabled(true);
    ShowRow(row, kWritePointer);
    row->setEnabled(false);
  }
}

void TFileAssocComboBox::HandleFileHandleChange(TParm* sample, TColumnHeaderComboBox* columns, THistoryControl* row,
                                                QLineEdit* msb, QLineEdit* lsb) {
  bool present = false;
  const std::string previousHandle = Prop(sample, "SampleFileHandle", &present);
  const std::string entry = SelectedText();
  if (entry.empty()) return;
  std::string handle;
  const bool file = IsFileEntry(entry, &handle);
  SavedHandle = handle;
  TComponentInformation* info = GetComponentInformation();
  if (!file && info && info->FindRamAssocNode(handle)) {
    fChoice.assocType = kStoreInMemoryType;
    if (row) row->setEnabled(true);
  } else {
    fChoice.assocType = kSampleOutputType;
    if (row) {
      row->setEnabled(true);
      ShowRow(row, kWritePointer);
      row->setEnabled(false);
    }
  }
  if (TFileAssocNode* assoc = GetFileAssoc(SavedHandle)) {
    TFileAssocNode* previous = present ? GetFileAssoc(previousHandle) : nullptr;
    if (columns) {
      columns->HandleColumnChange(sample, assoc, previous, msb, lsb);
      columns->setEnabled(true);
    }
  }
}

void TFileAssocComboBox::FromDialog(TParm* sample, TColumnHeaderComboBox* columns, THistoryControl* row,
                                    bool fileOutput, QLineEdit* msb, QLineEdit* lsb) {
  if (!fileOutput) {
    if (!EmptyOrBlank(PriorHandle)) {
      TFileAssocNode* prior = GetFileAssoc(PriorHandle);
      if (sample) sample->Props.AddNoDup("SampleFileHandle", " ");
      if (columns) columns->RemoveReference(sample, prior);
    }
    return;
  }
  const std::string entry = SelectedText();
  if (entry.empty()) return;
  std::string handle;
  if (IsFileEntry(entry, &handle)) {
    fChoice.assocType = kSampleOutputType;
    fChoice.rowExpression = " ";
  } else {
    fChoice.assocType = kStoreInMemoryType;
    const char* text = row ? row->GetAndAddNoDup() : "";
    fChoice.rowExpression = text ? text : "";
  }
  SavedHandle = handle;
  SetFileHandleProp(sample, SavedHandle);
  // The prior handle's association, so that a sample moving to another
  // column releases the one it had.
  TFileAssocNode* previous = EmptyOrBlank(PriorHandle) ? nullptr : GetFileAssoc(PriorHandle);
  if (columns) columns->FromDialog(sample, GetFileAssoc(SavedHandle), previous, true, msb, lsb);
  fChoice.msb = Cut6(TextOf(msb));
  fChoice.lsb = Cut6(TextOf(lsb));
}

void TFileAssocComboBox::SetFileHandleProp(TParm* sample, const std::string& handle) {
  if (!sample) return;
  sample->Props.AddNoDup("SampleFileHandle", handle.c_str());
  sample->Props.AddNoDup("SampleFileType", fChoice.assocType.c_str());
  sample->Props.AddNoDup("SampleRowExpression", fChoice.rowExpression.c_str());
}
