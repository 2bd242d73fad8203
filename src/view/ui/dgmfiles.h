#pragma once
// What the diagram window's file commands need beside the window: the file
// types it reads and writes, and the services of the shell above the view
// (captions, the printer, the report window).
//
// The file types are lists of filters counted from 1, as the file dialogs
// show them.  A filter whose converter is one of the native writers
// ("IF_To_TIM", "IF_To_FILTERTIM", "IF_To_TDML") keeps the diagram's own
// file; any other converter writes a copy in a foreign format.
#include <string>
#include <vector>

#include "options/scriptmgr.h"

class TDgmWindow;


struct TDiagramFilter {
  std::string label;    // "Timing Files (*.tim)"
  std::string pattern;  // "*.tim", several joined by ';'
  std::string script;   // the converter
};

class IDiagramFilters {
 public:
  virtual ~IDiagramFilters() = default;
  virtual std::vector<TDiagramFilter> ImportFilters() = 0;
  virtual std::vector<TDiagramFilter> ExportFilters() = 0;
  // Reads the file into the emptied active diagram; false (with the reason
  // shown) when it could not be read to its end.
  virtual bool IndexedFileConvRead(const char* path, unsigned long filter) = 0;
  // Writes the active diagram to the file through the export filter; false
  // (with the reason shown) when the file could not be written.
  virtual bool IndexedFileConvWrite(const char* path, unsigned long filter) = 0;
};

// The filters in use (the native ones until others are installed).
IDiagramFilters& GetDiagramFilters();
// Installs filters (null: the native ones again); returns the previous.
IDiagramFilters* SetDiagramFilters(IDiagramFilters* filters);

// The export filter's converter name ("" for an index out of range).
std::string GetScriptName(unsigned long index);
// A filter list in the file dialogs' form ("Label (*.a *.b);;...").
std::string DialogFilterOf(const std::vector<TDiagramFilter>& filters);
// A filter's description as the user reads it: the settings mark a
// script's filter with an "s" after its patterns ("Verilog (*.v)s").
std::string WithoutScriptMark(std::string label);

// The shell's part of the file commands.
class IDgmFileHost {
 public:
  virtual ~IDgmFileHost() = default;
  // The captions of every document window follow a new file name.
  virtual void HandleCWDChange(bool force) { (void)force; }
  virtual void RefreshViewBox() {}
  // The caption of the save question.
  virtual std::string AppName() { return "kelvane"; }
  virtual bool HasDefaultPrinter() { return false; }
  // The print dialog over the diagram (0) or the parameter table (1).
  virtual void PrintImageFile(TDgmWindow& window, int selector) {
    (void)window;
    (void)selector;
  }
  virtual void PrintSetup(TDgmWindow& window) { (void)window; }
  // Writes the diagram as an image file of that kind without a dialog;
  // false (with the reason shown) when it could not be written.
  virtual bool PrintTiming(TDgmWindow& window, int kind, const std::string& file) {
    (void)window;
    (void)kind;
    (void)file;
    return false;
  }
  // The report window shows a written file as a tab.
  virtual void OpenReportTab(const std::string& path, bool text) {
    (void)path;
    (void)text;
  }
  // A read diagram's continuously simulated rows get their equations again
  // (the signal dialogs' scripts), and the parameter table's row count
  // follows the parameters read.
  virtual void GenerateEquationsForAllSignals() {}
  virtual void CalcParmGridRowMax() {}
  // A diagram of the open project was saved: its test-bench macros and
  // declarations are made again from it.
  virtual void DiagramSaved(const std::string& path) { (void)path; }
  // The diagram has a new file name: the report window's model tab follows.
  virtual void DiagramRenamed() {}
};
IDgmFileHost& GetDgmFileHost();
IDgmFileHost* SetDgmFileHost(IDgmFileHost* host);

// The image kinds of the printer object: "EPS" 5, "MIF" 3, "WMF" 2,
// "CGM" 4 in any case; anything else 0.
int GetImageType(const std::string& type);

// Whether the file may be read by this user.  A missing file passes (the
// reader says it is missing); an unreadable one is reported here.
bool CheckFileIsReadable(const std::string& path);

// Completes a diagram after a read, merge or compare.
void ProcessLoadedTimingDiagram();

// Brings rows of like name together in place: groups in the order of
// their first member, each member after it in its former order.
class TSigObjList;
void InterleaveSigObjList(TSigObjList* list);

// The name as captions show it: relative to the working directory when it
// lies below it, else whole.
std::string GetDisplayFileName(const std::string& path);
// Native diagram files by extension: ".tim", ".tdml", ".tdm", any case.
bool IsNativeFileName(const std::string& path);
