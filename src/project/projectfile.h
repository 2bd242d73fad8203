#pragma once
// The project file (.hpj) and the desktop file (.dsk) beside it: XML
// documents in the element form of the diagram markup.  The project file
// holds the project's settings as attributes of its root and its lists as
// child elements; the desktop file holds where the project window and the
// source editors stood.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/dlist.h"
#include "core/mystring.h"
#include "document/xmldoc.h"

class TSimulationProject;
class TComponentInformation;
class TSFileName;

inline constexpr const char* kProjectDocType = "<!DOCTYPE SimulationProject SYSTEM \"hdl-prj.dtd\">";
inline constexpr const char* kDesktopDocType = "<!DOCTYPE Desktop SYSTEM \"hdl-prj.dtd\">";

// One window of the desktop: its rectangle and state.
struct TWindowPlacement {
  int x = 0, y = 0, w = 0, h = 0;
  bool maximized = false;
  bool minimized = false;
};

struct TSourceWindowPlacement : TWindowPlacement {
  std::string file;  // relative to the project's directory, as written
  int line = 0;
};

struct TDesktopLayout {
  bool hasProjectWindow = false;
  TWindowPlacement projectWindow;
  std::vector<int> columns;  // widths of the project tree's columns
  std::vector<TSourceWindowPlacement> sources;
};

class TProjectList : public TXMLList {
 public:
  // The project to write (null for reading).
  explicit TProjectList(TSimulationProject* project = nullptr);
  ~TProjectList() override;

  // The path of the file relative to the project file's directory (files
  // on another drive or network path stay absolute).
  static std::string GetRelativeFileName(TSimulationProject* project, TSFileName* file);

  // Writes the project file through a temporary file renamed over the
  // target, so a failed save keeps the previous file; false with *error
  // naming the file when it failed.
  bool WriteProject(const char* path, std::string* error = nullptr);
  // The project file's text.
  std::string ProjectText();

  // Reads a project file into a new project (the current directory becomes
  // the project's directory, so that relative names intern against it).
  // Once the project is built, install (when set) takes it over, as the
  // project window does; the lists read after that go into the same object.
  // Null, with ErrorText() naming file and line, when the file is bad.
  TSimulationProject* ReadProject(const char* path, std::function<void(TSimulationProject*)> install = {});
  // The same over the file's text in memory; path names the file (its
  // directory becomes the project's).
  TSimulationProject* ReadProjectText(const std::string& text, const char* path,
                                      std::function<void(TSimulationProject*)> install = {});
  // The project read, when no install took it.
  std::unique_ptr<TSimulationProject> TakeProject();
  // A Desktop element found inside the project file.
  const TDesktopLayout* ProjectFileDesktop() const { return fHasDesktop ? &fDesktop : nullptr; }

  // The desktop file.
  bool WriteDesktop(const char* path, const TDesktopLayout& layout, std::string* error = nullptr);
  std::string DesktopText(const TDesktopLayout& layout);
  bool ReadDesktop(const char* path, TDesktopLayout* layout);
  // The same over the file's text in memory; path names the file.
  bool ReadDesktopText(const std::string& text, const char* path, TDesktopLayout* layout);

 protected:
  void CreateElementList() override;
  bool ParseElementList() override;

 private:
  void MakeFileList(TSimulationProject* p);
  void MakeBreakList(TSimulationProject* p);
  void MakeDirList(TSimulationProject* p);
  void MakeLibFileList(TSimulationProject* p);
  void MakeLibDirList(TSimulationProject* p);
  void MakeLibExtensionList(TSimulationProject* p);
  // folders: the project whose folder lists these are (written relative).
  void MakeStringList(const char* list, const char* item, DList<TMyString*>* texts, TSimulationProject* folders = nullptr);
  void MakeDefines(TSimulationProject* p);
  void MakeAssociations(TSimulationProject* p, int which);
  void MakeTBSignalList(TSimulationProject* p);
  void MakeDesktop(const TDesktopLayout& layout);
  TSimulationProject* ReadProjectWith(const std::function<bool()>& read,
                                      std::function<void(TSimulationProject*)> install);
  bool ReadDesktopWith(const std::function<bool()>& read, TDesktopLayout* layout);

  bool GetBreakList(TSimulationProject* p);
  bool GetStringList(const char* list, const char* item, std::vector<std::string>* out, bool* present);
  bool GetDefines(TSimulationProject* p);
  bool GetAssociations(TComponentInformation* ci, int which);
  bool GetTBSignalList(TComponentInformation* ci);
  bool GetDesktop(Cursor start, TDesktopLayout* layout);

  // The start elements of that name directly inside the section at c.
  std::vector<Cursor> Children(Cursor c, const char* name) const;
  // The text inside the start element at c ("" when none).
  std::string TextOf(Cursor c) const;
  // A decimal attribute; false (and a recorded fault) when it is not one.
  bool IntAttribute(const TElement* e, const char* name, int* value, bool* present);

  TSimulationProject* fProject;
  std::unique_ptr<TSimulationProject> fBuilt;
  std::function<void(TSimulationProject*)> fInstall;
  const TDesktopLayout* fLayoutOut = nullptr;
  bool fWritingDesktop = false;
  bool fReadingDesktop = false;
  TDesktopLayout fDesktop;
  bool fHasDesktop = false;
};
