#pragma once
// The two boxes with which a signal segment (bus-state dialog) or a sample
// (sample HDL dialog) is bound to a data file of the project's test bench:
// the file-handle chooser lists the handles of the associations, the column
// chooser the columns of the chosen file, with the bit slice.  For a
// segment the binding becomes its state text @handle[row].column[msb:lsb];
// for a sample it lives in the sample's properties "SampleFileHandle",
// "SampleFileType", "SampleRowExpression", "SampleFileColumn",
// "SampleFileMSB" and "SampleFileLSB".
#include <QComboBox>
#include <string>

#include "testbench/filebinding.h"

class QLineEdit;
class TComponentInformation;
class TFileAssocNode;
class TFileColumnNode;
class THistoryControl;
class TParm;
class TSignalObj;

class TColumnHeaderComboBox : public QComboBox {
 public:
  explicit TColumnHeaderComboBox(QWidget* parent);

  void SetupWindow() { StateCode = 0; }
  void SetListType(bool input);
  void FillColumnHeaderList(TFileAssocNode* assoc);
  void Disable();
  void SetIndex(const std::string& column, TFileAssocNode* assoc);
  std::string GetColumnHeader(TFileAssocNode* assoc);
  std::string BuildAndCheckBitInfo(const std::string& column, TFileAssocNode* assoc, TSignalObj* signal,
                                   const std::string& msb, const std::string& lsb);

  // Signal segments.
  std::string Enable(const std::string& column, TFileAssocNode* assoc);
  std::string HandleColumnChange(TSignalObj* signal, TFileAssocNode* assoc, const std::string& row);
  std::string FromDialog(TSignalObj* signal, TFileAssocNode* assoc, TFileAssocNode* old, const std::string& column,
                         const std::string& row, const std::string& msb, const std::string& lsb);
  void RemoveReference(TFileAssocNode* assoc);

  // Samples.
  void ToDialog(TParm* sample, TFileAssocNode* assoc, QLineEdit* msb, QLineEdit* lsb);
  void EnableBitBoxesByRadix(TSignalObj* signal, TFileColumnNode* column, QLineEdit* msb, QLineEdit* lsb);
  void HandleColumnChange(TParm* sample, TFileAssocNode* assoc, TFileAssocNode* previous, QLineEdit* msb,
                          QLineEdit* lsb);
  void FromDialog(TParm* sample, TFileAssocNode* assoc, TFileAssocNode* previous, bool fileOutput, QLineEdit* msb,
                  QLineEdit* lsb);
  void SetColumnProp(TParm* sample, const std::string& column, QLineEdit* msb, QLineEdit* lsb);
  void SetBitInfo(TParm* sample, QLineEdit* msb, QLineEdit* lsb);
  void RemoveReference(TParm* sample, TFileAssocNode* assoc);

  int ShowPrompt(TFileAssocNode* assoc);
  int ShowPrompt(TFileAssocNode* assoc, int msb, int lsb);

  int StateCode = 0;
  bool ListTypeSet = false;
  std::string ListType;
  std::string PriorColumn;
  std::string CurrentColumn;
  TSignalObj* SignalObj = nullptr;

 private:
  std::string SelectedText() const;
  void Show(const std::string& text);
};

class TFileAssocComboBox : public QComboBox {
 public:
  explicit TFileAssocComboBox(QWidget* parent);

  void SetIsInputList(bool input);
  void SetupWindow() { FillFileHandleList(); }
  void FillFileHandleList();
  TComponentInformation* GetComponentInformation() const;
  TFileAssocNode* GetFileAssoc(const std::string& handle) const;
  void ParseExState(const std::string& state);
  void Init() { fChoice.Init(); }
  bool IsExStateFileHandle(const std::string& state);
  const std::string& GetRowExpression() const { return fChoice.rowExpression; }
  int ShowPrompt(TColumnHeaderComboBox* columns);

  // Signal segments.
  std::string Enable(const std::string& state, TColumnHeaderComboBox* columns, THistoryControl* row);
  std::string HandleFileHandleChange(TSignalObj* signal, TColumnHeaderComboBox* columns, THistoryControl* row);
  std::string GetDisplayRadix(const std::string& state);
  std::string FromDialog(TSignalObj* signal, const std::string& state, TColumnHeaderComboBox* columns,
                         THistoryControl* row);
  void Disable(TColumnHeaderComboBox* columns, THistoryControl* row);

  // Samples.
  void ToDialog(TParm* sample, TColumnHeaderComboBox* columns, THistoryControl* row, QLineEdit* msb, QLineEdit* lsb);
  void Enable(TParm* sample, TColumnHeaderComboBox* columns, THistoryControl* row, QLineEdit* msb, QLineEdit* lsb);
  void Disable(TColumnHeaderComboBox* columns, THistoryControl* row, QLineEdit* msb, QLineEdit* lsb);
  void HandleFileHandleChange(TParm* sample, TColumnHeaderComboBox* columns, THistoryControl* row, QLineEdit* msb,
                              QLineEdit* lsb);
  void FromDialog(TParm* sample, TColumnHeaderComboBox* columns, THistoryControl* row, bool fileOutput,
                  QLineEdit* msb, QLineEdit* lsb);
  void SetFileHandleProp(TParm* sample, const std::string& handle);

  bool InputList = false;
  std::string PriorHandle;
  std::string SavedHandle;
  const TFileAssocChoice& Choice() const { return fChoice; }

 private:
  std::string SelectedText() const;
  void ShowText(const std::string& text);
  // A "(file)" entry's handle, or empty for a memory entry.
  static bool IsFileEntry(const std::string& entry, std::string* handle);
  TFileAssocChoice fChoice;
};
