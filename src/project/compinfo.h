#pragma once
// The test-bench information of a project's design component, as far as
// the project file stores it: the data files associated with inputs,
// outputs and memories, with their columns, and the monitored signals.
// The test-bench generator works on the same records.
#include <memory>
#include <string>
#include <vector>

struct TFileColumnNode {
  std::string name;
  int position = 0;
  std::string msb, lsb, verilogType, vhdlType, radix;
  int referenceCount = 1;
};

class TFileAssocNode {
 public:
  TFileAssocNode(const char* handle, const char* file) : fileHandle(handle ? handle : ""), fileName(file ? file : "") {}
  TFileColumnNode* AddColumnNode(const char* name, int position);
  // The first column of that name, or null.
  TFileColumnNode* FindColumnNode(const char* name);

  std::string fileHandle;
  std::string fileName;
  int columnCount = 0;
  bool readError = false;
  bool storeInMemory = false;
  std::vector<std::unique_ptr<TFileColumnNode>> columns;
};

struct TMonitorNode {
  std::string name;
  std::string fileName;
  bool monitored = false;
  bool userDefined = false;
  std::string direction, msb, lsb, verilogType, vhdlType;
  int portNumber = -1;
};

class TComponentInformation {
 public:
  using TAssocList = std::vector<std::unique_ptr<TFileAssocNode>>;
  TAssocList& GetInputFileAssocList() { return fInput; }
  TAssocList& GetOutputFileAssocList() { return fOutput; }
  TAssocList& GetRamFileAssocList() { return fRam; }
  void AddInputFileAssoc(TFileAssocNode* n) { fInput.emplace_back(n); }
  void AddOutputFileAssoc(TFileAssocNode* n) { fOutput.emplace_back(n); }
  void AddRamFileAssoc(TFileAssocNode* n) { fRam.emplace_back(n); }
  std::vector<std::unique_ptr<TMonitorNode>>& GetMonitorList() { return fMonitors; }
  void AddMonitorNode(TMonitorNode* n) { fMonitors.emplace_back(n); }
  void ClearFileAssocList() {
    fInput.clear();
    fOutput.clear();
    fRam.clear();
  }
  void ClearTBMonitorList() { fMonitors.clear(); }

 private:
  TAssocList fInput, fOutput, fRam;
  std::vector<std::unique_ptr<TMonitorNode>> fMonitors;
};
