// Views, the drawing window, the report window, file names and find in
// files from scripts, over a window host of the test's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sfilename.h"
#include "script/test/diagramfixture.h"
#include "script/windowhost.h"
#include "view/drawwnd.h"

namespace {

// The windows are addresses the host alone looks behind.
class TFakeWindows : public IScriptWindowHost {
 public:
  // Each window pointer is the address of one of this object's own ints, so it is non-null and
  // differs from the others. Nothing may read it as the window type it claims to be.
  TDgmView* DgmView() override { return reinterpret_cast<TDgmView*>(&view); }
  // Gives no name until a test fills file, which is why a script first sees undef and later top.v.
  TSFileName* DgmFileName(TDgmView* v) override {
    return v == DgmView() && !file.empty() ? TSFileName::NewTSFileName(file.c_str()) : nullptr;
  }
  void RedrawDgm(TDgmView*) override { ++redraws; }
  TReportWindow* ReportWindow() override { return reinterpret_cast<TReportWindow*>(&report); }
  bool OpenFile(TReportWindow*, const std::string& path) override {
    tabs.push_back(path);
    return true;
  }
  // Compares paths exactly. A path already in tabs gives false and adds nothing, and a new one
  // goes through OpenFile. OpenFile itself never checks, so it can add the same path a second
  // time.
  bool OpenFileNoDup(TReportWindow* w, const std::string& path) override {
    for (const std::string& t : tabs)
      if (t == path) return false;
    return OpenFile(w, path);
  }
  TFindInFilesDialog* FindInFilesDialog() override { return reinterpret_cast<TFindInFilesDialog*>(&dialog); }
  TMyGrep* GrepObject(TFindInFilesDialog*) override { return reinterpret_cast<TMyGrep*>(&grep); }
  std::string SearchFile(TFindInFilesDialog*) override { return "*.v"; }
  std::string SearchDir(TFindInFilesDialog*) override { return "/src"; }
  void FindInFile(TMyGrep*, const char* path) override { searched.push_back(path); }

  int view = 0, report = 0, dialog = 0, grep = 0, redraws = 0;
  std::string file;
  std::vector<std::string> tabs, searched;
};

// The boot hook's functions capture nothing, so they reach the running fixture's window through
// this pointer. Each constructor sets it again before its test runs a script.
TDrawWndCore* gWindow = nullptr;

class ScriptViews : public kvtest::DiagramFixture {
 protected:
  ScriptViews() {
    fPrevious = SetScriptWindowHost(&fWindows);
    gWindow = &fDraw;
    fDraw.SetTimePerPixel(2.0);
    fDraw.SetFirstVisibleTime(100.0);
    fDraw.SetLastVisibleTime(500.0);
    kvbind::AddBootHook([](kvbind::TRegistry& r) {
      r.Package("qortest")
          .Def("DrawWnd", "", []() { return gWindow; })
          .Def("FileName", "path", [](const char* p) { return TSFileName::NewTSFileName(p); })
          .Def("EmptyFileNames", "", []() {
            // Made once and kept for the whole process, so a cursor handed to a script never
            // outlives the list it walks.
            static DList<TSFileName*>* none = new DList<TSFileName*>;
            return kvbind::NewCursor<DListIterator<TSFileName*>>(none);
          });
    });
  }
  // The interpreter stops and the script run ends while fWindows and fDraw still exist, since
  // members are destroyed only after this body. The previous host goes back last, so closing down
  // still finds the test's host in place.
  ~ScriptViews() override {
    StopPerlInterpreter();
    kvbind::EndScriptRun();
    SetScriptWindowHost(fPrevious);
  }
  TFakeWindows fWindows;
  TDrawWndCore fDraw;
  IScriptWindowHost* fPrevious = nullptr;
};

// With 2 time units a pixel and time 100 at pixel 0, time 110 is pixel (110 - 100) / 2 = 5 and 101
// rounds from 0.5 to 1. A negative time or one as large as 2 ** 49 gives -1. Backwards, pixel
// 1073741823 gives 2147483646 + 100, and one pixel more gives -1.
TEST_F(ScriptViews, DrawingWindowMapsTimesAndPixels) {
  EXPECT_EQ(Run(R"(
    my $w = qortest::DrawWnd();
    out($w->GetFirstVisibleTime, $w->GetLastVisibleTime);
    out(join(' ', map { $w->TimeToPixels($_) } 100, 101, 99.01, 110, 90, -1, 2 ** 49));
    out(join(' ', map { $w->PixelsToTime($_) } 0, 5, -10, 1073741823, 1073741824));
  )"),
            "100\n500\n0 1 0 5 -5 -1 -1\n100 110 80 2147483746 -1\n");
}

TEST_F(ScriptViews, ViewAndReportWindowGoThroughTheHost) {
  EXPECT_EQ(Run(R"(
    my $v = qortest::GetDgmView();
    out(ref($v), defined($v->GetFileName) ? 'file' : 'undef');
    $v->RedrawDgm;
    my $r = qortest::GetReportWnd();
    out($r->OpenFileNoDup('/tmp/a.log'), $r->OpenFileNoDup('/tmp/a.log'), $r->OpenFile('/tmp/a.log'));
    out($r->CloseFile('/tmp/none.log'), $r->CloseAll);
    my $d = qortest::GetFindInFilesDialog();
    my $g = $d->GetGrepObject;
    out($d->GetSearchFile, $d->GetSearchDir, ref($g), $g->IsRecursive);
    $g->FindInFile('/src/a.v');
    out(err(sub { TDgmViewPtr::RedrawDgm($r) }));
  )"),
            "TDgmViewPtr\nundef\n1\n0\n1\n1\n1\n*.v\n/src\nTMyGrepPtr\n0\nTHIS is not of type TDgmViewPtr\n");
  // Still 1 after the last call of the script, which passes a report window to RedrawDgm: the type
  // check refuses it before the host is reached.
  EXPECT_EQ(fWindows.redraws, 1);
  EXPECT_EQ(fWindows.tabs, (std::vector<std::string>{"/tmp/a.log", "/tmp/a.log"}));
  EXPECT_EQ(fWindows.searched, (std::vector<std::string>{"/src/a.v"}));
  // The host reads file at each call, so the next script sees the name without the fixture being
  // set up again.
  fWindows.file = "/home/user/work/top.v";
  EXPECT_EQ(Run("out(qortest::GetDgmView()->GetFileName->GetNameAndExt);"), "top.v\n");
}

// The pattern matches only the last dot and what follows it, so /tmp/a.b.c splits into a.b and .c,
// and x. has the extension "." alone. The three closing zeros are an empty cursor: it is at its
// tail at once, and both Current and PostInc give undef.
TEST_F(ScriptViews, FileNamePartsAgreeWithFileBasename) {
  // Perl's own File::Basename judges the parts.
  EXPECT_EQ(Run(R"(
    use File::Basename;
    for my $p ('/home/user/work/top.v', '/tmp/a.b.c', '/tmp/noext', '/tmp/dir/x.', '/top.vhd') {
      my $f = qortest::FileName($p);
      my ($name, $dir, $ext) = fileparse($p, qr/\.[^.]*/);
      my @got = ($f->GetPathOnly, $f->GetNameNoExt, $f->GetExtOnly, $f->GetNameAndExt, $f->GetFullFileName,
                 $f->GetFullFileNameNoExt);
      my @want = ($dir, $name, $ext, "$name$ext", $p, "$dir$name");
      out(join('|', @got) eq join('|', @want) ? 'same' : join('|', @got) . ' <> ' . join('|', @want));
    }
    my $it = qortest::EmptyFileNames();
    out($it->NotAtTail, defined($it->Current) ? 1 : 0, defined($it->PostInc) ? 1 : 0);
  )"),
            "same\nsame\nsame\nsame\nsame\n0\n0\n0\n");
}

}  // namespace
