// The script dialog from the Export menu, and the scripts it puts there.
#include <ostream>
#include <streambuf>
#include <string>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/app.h"
#include "app/controls/waitcursor.h"
#include "app/mainframe.h"
#include "app/menuscript.h"
#include "dialogs/misc/scriptdlg.h"
#include "document/diagrammanager.h"
#include "document/diagramio.h"
#include "document/undo.h"
#include "document/writer.h"
#include "options/options.h"
#include "options/scriptmgr.h"
#include "script/perlhost.h"
#include "view/ui/dgmwindow.h"

namespace {
// The diagram's text written straight into a string, or compared with one
// as it is written: a diagram of millions of edges is held once, not in a
// stream and again in its copy.
class TTextSink : public std::streambuf {
 public:
  explicit TTextSink(std::string* out) : fOut(out) {}
  TTextSink(const std::string& reference, bool) : fReference(&reference) {}
  // Compared: true when what was written is the reference, to its end.
  bool Same() const { return fSame && fAt == fReference->size(); }

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (fOut) {
      fOut->append(s, std::size_t(n));
    } else if (fSame) {
      fSame = fAt + std::size_t(n) <= fReference->size() && fReference->compare(fAt, std::size_t(n), s, std::size_t(n)) == 0;
      fAt += std::size_t(n);
    }
    return n;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    xsputn(&ch, 1);
    return c;
  }

 private:
  std::string* fOut = nullptr;
  const std::string* fReference = nullptr;
  std::size_t fAt = 0;
  bool fSame = true;
};

bool HasDiagram() { return GetTimingDiagramManager() && GetTimingDocument(); }

// The active diagram as its file would hold it ("" without one).
std::string DiagramText() {
  std::string text;
  if (!HasDiagram()) return text;
  TTextSink sink(&text);
  std::ostream os(&sink);
  SaveDiagramToStream(os, kFileTiming, true);
  return text;
}

bool DiagramIs(const std::string& text) {
  if (!HasDiagram()) return text.empty();
  TTextSink sink(text, true);
  std::ostream os(&sink);
  SaveDiagramToStream(os, kFileTiming, true);
  return sink.Same();
}
}  // namespace

void RunUserScript(const char* script) {
  // A script that only reads (a report, a count) has nothing to undo, and
  // a diagram too large for the undo buffer is not offered as a step.
  std::string before = DiagramText();
  const bool dirtyBefore = HasDiagram() && TimingDocIsDirty();
  {
    // A script may walk millions of events; the program is busy until it
    // ends or the user stops it.
    const kv::TWaitCursor wait;
    ExecutePerlScript(script);
  }
  if (HasDiagram()) {
    const bool changed = !DiagramIs(before);
    if (changed && PerlScriptWasStopped()) {
      // A stopped script leaves the diagram as it was before it.
      RestoreDiagramFromText(before);
      GetUndoHost().UnkinkAndRepaint();
      TimingDocSetDirtyFlag(dirtyBefore);
    } else if (changed) {
      TimingDocSaveAction("Execute Script");
      // Also when the diagram was too large for an undo step.
      if (HasDiagram()) TimingDocSetDirtyFlag(true);
    }
  }
  // The diagram's texts of a big diagram are large: the memory goes back.
  std::string().swap(before);
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void ExecuteMenuScript(int index) {
  TOptions* o = GetOptions();
  if (o && o->DynamicScripts) o->DynamicScripts->Execute(index);
}

void TTimingApp::CmAddScript() {
  QWidget* parent = GetTimingDiagramManager() && GetTimingDocument() && GetDgmView()
                        ? static_cast<QWidget*>(GetDgmView())
                        : static_cast<QWidget*>(gMainWindow);
  ExecuteScriptDialog(parent, gMainWindow ? gMainWindow->ScriptMenu() : nullptr);
}

void TTimingApp::CeAddScript(TCommandEnabler& ce) { ce.Enable(true); }
