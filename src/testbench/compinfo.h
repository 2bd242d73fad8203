#pragma once
// The test-bench information of a project's design component: the data
// files associated with stimulus inputs, sample outputs and memories (with
// their columns), and the monitored signals from which the test-bench port
// list is derived.  The project owns one; the project file stores it, the
// test-bench dialogs and the generator scripts edit it.
//
// Data files are read by the script "addcolumns.pl" of the program's script
// folder: the component information makes the association to read its
// current association and runs the script, which records the columns, the
// column count, the default radix and any read error through the
// association's operations.
#include <memory>
#include <string>
#include <vector>

#include "core/dlist.h"
#include "core/dlistiter.h"

class TSignalObj;
class TSFileName;

// The three association lists, by the names their type goes by.
inline constexpr const char* kSignalInputType = "Signal Input";
inline constexpr const char* kSampleOutputType = "Sample Output";
inline constexpr const char* kStoreInMemoryType = "Store in Memory";

// Result codes of the checks of a signal against a column.
inline constexpr int kColumnOk = 0;
inline constexpr int kColumnRange = 2;
inline constexpr int kColumnSliceWidth = 7;
inline constexpr int kColumnNeedsReal = 8;   // real signal, column not real
inline constexpr int kColumnNotReal = 9;     // real column, signal not real

// One column of a data file.
class TFileColumnNode {
 public:
  TFileColumnNode() = default;
  explicit TFileColumnNode(const std::string& name) : fName(name) {}
  TFileColumnNode(const std::string& name, int number) : fName(name), fNumber(number) {}
  TFileColumnNode(const std::string& name, int number, const char* msb, const char* lsb, const std::string& radix);

  const std::string& GetColumnName() const { return fName; }
  int GetColumnNumber() const { return fNumber; }
  const std::string& GetMSB() const { return fMSB; }
  const std::string& GetLSB() const { return fLSB; }
  const std::string& GetVerilogType() const { return fVerilogType; }
  const std::string& GetVhdlType() const { return fVhdlType; }
  const std::string& GetRadix() const { return fRadix; }
  int GetReferenceCount() const { return fReferenceCount; }
  // The types and count as the project file stored them (no modified mark).
  void Restore(const std::string& verilogType, const std::string& vhdlType, int referenceCount) {
    fVerilogType = verilogType;
    fVhdlType = vhdlType;
    fReferenceCount = referenceCount;
  }

  // These mark the project modified.
  void SetColumnNumber(int n);
  void SetMSB(const char* msb);
  void SetLSB(const char* lsb);
  void SetType(const char* verilogType, const char* vhdlType);
  void SetReferenceCount(int n);
  // "real" makes both types real, "dec" the VHDL type integer.
  void SetRadix(const char* radix);

  // Record that the file gave the bit range or the radix; never cleared.
  void SetBitInfoByFile(bool flag) { if (flag) fFileInfo |= 1; }
  void SetRadixByFile(bool flag) { if (flag) fFileInfo |= 2; }
  bool IsBitInfoSetByFile() const { return (fFileInfo & 1) != 0; }
  bool IsRadixSetByFile() const { return (fFileInfo & 2) != 0; }
  int GetFileInfoState() const { return fFileInfo; }

  // |MSB - LSB| + 1, non-numeric texts reading as 0.
  int GetBitSize() const;
  // The Verilog type in a Verilog project, the VHDL type otherwise.
  std::string GetType() const;
  bool HasSignalData() const;

  void AddReference(TSignalObj* signal);
  void RemoveReference();
  void SetDataBySignal(TSignalObj* signal);
  void SetTypeBySignal(TSignalObj* signal);

  int CheckRealData(TSignalObj* signal);
  int SignalDataMatches(TSignalObj* signal);
  int SliceBitsMatch(int sliceMsb, int sliceLsb) const;
  int SliceBitsMatch(TSignalObj* signal, int sliceMsb, int sliceLsb) const;
  bool AddSignal(TSignalObj* signal);
  bool AddSignal(TSignalObj* signal, const char* sliceMsb, const char* sliceLsb);

 private:
  bool IsRealOrDec() const { return fRadix == "real" || fRadix == "dec"; }

  std::string fName = " ";
  int fNumber = 0;
  std::string fVerilogType = "wire";
  std::string fVhdlType = "std_logic";
  std::string fLSB = "0";
  std::string fMSB = "0";
  std::string fRadix = "hex";
  int fReferenceCount = 0;
  int fFileInfo = 0;
};

TFileColumnNode* GetNewColumnNode();

// A data file of the test bench, known by its file handle.
class TFileAssocNode {
 public:
  TFileAssocNode();
  TFileAssocNode(const std::string& handle, const std::string& fileName);
  ~TFileAssocNode();
  TFileAssocNode(const TFileAssocNode&) = delete;
  TFileAssocNode& operator=(const TFileAssocNode&) = delete;

  const std::string& GetFileHandle() const { return fHandle; }
  void SetFileHandle(const std::string& h) { fHandle = h; }
  const std::string& GetFileName() const { return fFileName; }
  void SetFileName(const std::string& f) { fFileName = f; }
  bool IsStoreDataInMemory() const { return fStoreInMemory; }
  void SetStoreDataInMemory(bool on) { fStoreInMemory = on; }
  int GetColumnCount() const { return fColumnCount; }
  void SetColumnCount(int n) { fColumnCount = n; }
  bool ColumnListIsEmpty() const { return fColumns.getItemsInContainer() == 0; }
  DList<TFileColumnNode*>* GetColumnList() { return &fColumns; }
  bool HasFileError() const { return fReadError; }
  void SetNoFileError() { fReadError = false; }
  // The flag as the project file stored it (no message, no modified mark).
  void RestoreReadError(bool on) { fReadError = on; }
  // Shows the message (caption "Error Reading Specified File") and marks the
  // project modified while errors are reported; else only sets the flag.
  void SetFileError(const char* message);
  bool IsReportErrors() const { return fReportErrors; }
  void SetReportErrors(bool on) { fReportErrors = on; }

  void SetDefaultRadix(const char* radix) { fFileRadix = radix ? radix : ""; }
  // The file's radix while the radix-from-file flag is set, else the user's.
  std::string GetDefaultRadix() const { return fRadixFromFile ? fFileRadix : fUserRadix; }
  bool IsRadixFromFile() const { return fRadixFromFile; }
  // The user's choice of radix for the file.
  void SetUserRadix(const std::string& radix) {
    fRadixFromFile = false;
    fUserRadix = radix;
  }

  TFileColumnNode* AddColumnNode(const std::string& name, int number);
  TFileColumnNode* AddColumnNodeWithData(const std::string& name, int number, const char* msb, const char* lsb,
                                         const std::string& radix);
  void RemoveColumnNode(const std::string& name);
  TFileColumnNode* FindColumnNode(const std::string& name) const;
  TFileColumnNode* FindColumnNodeByNumber(int number) const;
  DListIterator<TFileColumnNode*>* GetColumnIter() { return new DListIterator<TFileColumnNode*>(fColumns); }
  bool IsFileHandleUsed() const { return !ColumnListIsEmpty(); }

 private:
  std::string fHandle = " ";
  std::string fFileName = " ";
  bool fStoreInMemory = false;
  int fColumnCount = 0;
  DList<TFileColumnNode*> fColumns;
  // Columns unlinked by RemoveColumnNode: a script that found one may
  // still use it while it runs, so they live as long as the association.
  std::vector<std::unique_ptr<TFileColumnNode>> fRemoved;
  bool fReadError = false;
  bool fReportErrors = true;
  std::string fFileRadix = "hex";
  std::string fUserRadix = "hex";
  bool fRadixFromFile = true;
};

// A signal the test bench knows by name; a port when its direction is not
// "internal".
class TMonitorNode {
 public:
  TMonitorNode(const std::string& name, bool monitored);
  TMonitorNode(const std::string& name, const std::string& fileName, bool monitored);

  const std::string& GetSignalName() const { return SignalName; }
  const std::string& GetPortDirection() const { return PortDirection; }
  int GetPortNumber() const { return PortNumber; }
  const std::string& GetMSB() const { return MSB; }
  const std::string& GetLSB() const { return LSB; }
  const std::string& GetVerilogType() const { return VerilogType; }
  const std::string& GetVhdlType() const { return VhdlType; }
  const std::string& GetFileName() const { return FileName; }
  bool IsMonitored() const { return Monitored; }
  bool IsUserDefined() const { return UserDefined; }
  bool IsInDiagramCacheList() const { return InDiagramCacheList; }
  bool IsPortEnabled() const { return PortDirection != "internal"; }
  void SetMSB(const std::string& t) { MSB = t; }
  void SetLSB(const std::string& t) { LSB = t; }
  void SetVerilogType(const std::string& t) { VerilogType = t; }
  void SetVhdlType(const std::string& t) { VhdlType = t; }
  int GetMSBInt() const;
  int GetLSBInt() const;

  // Set directly by the signal properties dialog and the project file.
  std::string SignalName;
  std::string PortDirection = "internal";
  int PortNumber = -1;
  std::string MSB = "0";
  std::string LSB = "0";
  std::string VerilogType = "wire";
  std::string VhdlType = "std_logic";
  bool Monitored = false;
  std::string FileName;
  bool UserDefined = false;
  bool InDiagramCacheList = true;
};

class TComponentInformation {
 public:
  using TAssocList = DList<TFileAssocNode*>;
  using TMonitorList = DList<TMonitorNode*>;

  TComponentInformation();
  ~TComponentInformation();
  TComponentInformation(const TComponentInformation&) = delete;
  TComponentInformation& operator=(const TComponentInformation&) = delete;
  void Init();

  TAssocList* GetInputFileAssocList() { return fInput.get(); }
  TAssocList* GetOutputFileAssocList() { return fOutput.get(); }
  TAssocList* GetRamFileAssocList() { return fRam.get(); }
  // The list named by its type; null for any other text.
  TAssocList* GetFileAssocList(const std::string& type);
  DListIterator<TFileAssocNode*>* GetInputFileAssocIter() { return new DListIterator<TFileAssocNode*>(*fInput); }
  DListIterator<TFileAssocNode*>* GetOutputFileAssocIter() { return new DListIterator<TFileAssocNode*>(*fOutput); }
  DListIterator<TFileAssocNode*>* GetRamFileAssocIter() { return new DListIterator<TFileAssocNode*>(*fRam); }
  DListIterator<TFileAssocNode*>* GetFileAssocIter(const std::string& type);
  TFileAssocNode* GetNewFileAssocNode() { return new TFileAssocNode; }
  TFileAssocNode* FindAssocNode(const std::string& handle, TAssocList* list) const;
  TFileAssocNode* FindAssocNode(const std::string& handle, const std::string& type);
  TFileAssocNode* FindInputAssocNode(const std::string& h) { return FindAssocNode(h, fInput.get()); }
  TFileAssocNode* FindOutputAssocNode(const std::string& h) { return FindAssocNode(h, fOutput.get()); }
  TFileAssocNode* FindRamAssocNode(const std::string& h) { return FindAssocNode(h, fRam.get()); }
  TFileAssocNode* IsDupFileHandle(const std::string& handle, TAssocList* list) const {
    return FindAssocNode(handle, list);
  }
  void AddInputFileAssoc(TFileAssocNode* node);
  void AddOutputFileAssoc(TFileAssocNode* node);
  void AddRamFileAssoc(TFileAssocNode* node);
  void AddInputFileAssoc(TSFileName* file) { AddFileAssoc(file, fInput.get(), false); }
  void AddOutputFileAssoc(TSFileName* file) { AddFileAssoc(file, fOutput.get(), false); }
  void AddRamFileAssoc(TSFileName* file) { AddFileAssoc(file, fRam.get(), true); }
  void AddFileAssoc(TSFileName* file, TAssocList* list, bool storeInMemory);
  void ValidateFileAssocList(DListIterator<TFileAssocNode*>* iter);
  TFileAssocNode* GetCurrentFileAssocNode() const { return fCurrent; }
  // Makes the association current and runs "addcolumns.pl" over it.
  void ReadFileAssoc(TFileAssocNode* node);
  // Unlinks the association from the list and destroys it (after the
  // running script, if any); it is no longer the current association.
  void DeleteFileAssoc(TFileAssocNode* node, TAssocList* list);
  void ClearFileAssocList();

  TMonitorList* GetMonitorList() { return fMonitors.get(); }
  TMonitorList* GetTBPortList() { return fPorts.get(); }
  DListIterator<TMonitorNode*>* GetMonitorListIter() { return new DListIterator<TMonitorNode*>(*fMonitors); }
  DListIterator<TMonitorNode*>* GetTBPortIter() { return new DListIterator<TMonitorNode*>(*fPorts); }
  TMonitorNode* FindMonitorNode(const std::string& name) const;
  TMonitorNode* FindTBPort(const std::string& name) const;
  TMonitorNode* GetNewMonitorNode(const std::string& name) { return new TMonitorNode(name, false); }
  // False when a node of that name is there (the caller keeps the node).
  bool AddMonitorNode(TMonitorNode* node);
  void DeleteMonitorNode(TMonitorNode* node);
  void AddTBPortAtTail(TMonitorNode* node, bool number);
  TMonitorNode* GetTBPortNodeByNumber(int n) const;
  void MoveTBPortAbove(TMonitorNode* node);
  void MoveTBPortBelow(TMonitorNode* node);
  void RemoveTBPort(TMonitorNode* node);
  void DeleteTBPort(TMonitorNode* node);
  void BuildTBPortList();
  void ImportPerlMasterDeclarationList();
  void ClearTBMonitorList();
  void SetTBMonitorListDirtyFlag(bool flag) { fDirty = flag; }
  bool GetTBMonitorListDirtyFlag() const { return fDirty; }
  // True while the node is one of the monitored signals (dialogs that keep
  // a node between showings ask before using it).
  bool HoldsMonitorNode(const TMonitorNode* node) const;

 private:
  void EnsureLists();
  void Retire(TFileAssocNode* node);
  void Retire(TMonitorNode* node);
  bool UnnumberPort(TMonitorNode* node);

  std::unique_ptr<TAssocList> fInput, fOutput, fRam;
  TFileAssocNode* fCurrent = nullptr;
  std::unique_ptr<TMonitorList> fMonitors, fPorts;
  bool fDirty = false;
  // Nodes dropped from the lists: scripts that fetched one may still hold
  // it, so they are destroyed with the component information.
  std::vector<std::unique_ptr<TFileAssocNode>> fRetiredAssocs;
  std::vector<std::unique_ptr<TMonitorNode>> fRetiredMonitors;
};

// The name of the global hash of signal names the generator scripts keep.
inline constexpr const char* kMasterDeclarationHash = "DiagramCacheList::gMasterDeclarationList";
inline constexpr const char* kApplyMacrosHash = "DiagramCacheList::gApplyMacros";
inline constexpr const char* kAddColumnsScript = "addcolumns.pl";
