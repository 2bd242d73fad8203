#pragma once
// The test-bench settings of the diagram being edited: two lists of HDL
// source files for the generated test bench and the switches of what the
// generated code contains and reports.  One record exists, the first member
// of the options object; the diagram file keeps it in its
// DIAGRAMTESTBENCHSETTINGS block.
#include <cstdint>
#include <iosfwd>

#include "core/dlist.h"
#include "options/standin_sfile.h"

class TFileParse;

class TDiagramTestBenchSettings {
 public:
  TDiagramTestBenchSettings() = default;
  TDiagramTestBenchSettings(const TDiagramTestBenchSettings&) = delete;
  TDiagramTestBenchSettings& operator=(const TDiagramTestBenchSettings&) = delete;

  // The four HDL-code switches on, no time-out, both lists emptied (the
  // shared file names stay alive), the six verbose and execute switches
  // copied from the options' settings-file values.
  void ResetSettings();

  // The DIAGRAMTESTBENCHSETTINGS block, from its keyword line to the "!" and
  // one empty line.
  void PrintOn(std::ostream& os) const;
  // Reads the block after its keyword line: true after the "!", false after
  // recording a read code in the reader.  Files already in a list are not
  // appended a second time.
  bool ReadFromPRJ(TFileParse& reader);

  // What the test-bench generator script reads, by block keyword.
  DList<TSFileName*>* GetFilesBeforeDiagramModel() { return &FilesBeforeDiagramModel; }
  DList<TSFileName*>* GetFilesInsideDiagramModelDeclarationSection() {
    return &FilesInsideDiagramModelDeclarationSection;
  }
  bool GetAbortHdlCodeEnabled() const { return AbortHdlCodeEnabled; }
  bool GetDelayHdlCodeEnabled() const { return DelayHdlCodeEnabled; }
  bool GetSampleHdlCodeEnabled() const { return SampleHdlCodeEnabled; }
  bool GetMarkerHdlCodeEnabled() const { return MarkerHdlCodeEnabled; }
  std::int32_t GetTimeOutInDiagramLengths() const { return TimeOutInDiagramLengths; }
  bool GetVerboseSamples() const { return VerboseSamples; }
  bool GetVerboseSequenceVerification() const { return VerboseSequenceVerification; }
  bool GetVerboseDelays() const { return VerboseDelays; }
  bool GetVerboseFileInput() const { return VerboseFileInput; }
  bool GetIncludeDelayTime() const { return IncludeDelayTime; }
  bool GetExecuteFromTopLevel() const { return ExecuteFromTopLevel; }

  // Fields in their record order, named by their block keywords.
  DList<TSFileName*> FilesBeforeDiagramModel;
  DList<TSFileName*> FilesInsideDiagramModelDeclarationSection;
  bool AbortHdlCodeEnabled = true;
  bool DelayHdlCodeEnabled = true;
  bool SampleHdlCodeEnabled = true;
  bool MarkerHdlCodeEnabled = true;
  std::int32_t TimeOutInDiagramLengths = 0;
  bool VerboseSamples = false;
  bool VerboseSequenceVerification = false;
  bool VerboseDelays = false;
  bool VerboseFileInput = false;
  bool IncludeDelayTime = true;
  bool ExecuteFromTopLevel = true;
};
