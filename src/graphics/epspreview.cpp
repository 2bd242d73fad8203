/*
 * Makes a bitmap preview of a PostScript file with Ghostscript and puts a copy of the file that
 * carries it in the file's place. MakePreview checks its arguments, scans the file, opens an
 * output beside it and calls add_preview, which writes a wrapped scratch copy, runs Ghostscript on
 * it, loads the picture and hands over to make_eps_interchange or make_eps_tiff. All steps share
 * the one object PreviewState returns: open files, scanned document, bitmap and first error. One
 * run must therefore end before the next begins. Functions that return int give 0 for success, and
 * scan_args fills the same state from command line options.
 */
#include "graphics/epspreview.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <unistd.h>

#include "graphics/epsutil.h"
#include "graphics/previewbmp.h"
#include "platform/process.h"

const char* const err_msgs[4] = {"", "No preview in input file",
                                 "Preview file is not TIFF or Windows Metafile", ""};

TPreviewState& PreviewState() {
  static TPreviewState state;
  return state;
}

// An index outside 0 to 3 falls back to the empty message, so the text is then just the detail.
void gserror(int index, const char* detail) {
  if (index < 0 || index > 3) index = 0;
  std::string text = std::string(err_msgs[index]) + " " + (detail ? detail : "");
  std::cerr << text << '\n';
  // Entries 0 and 3 are empty, which leaves a leading space to cut off. A text of blanks only is
  // kept from its start, because substr throws when given npos.
  PreviewFail(text.substr(text.find_first_not_of(' ') == std::string::npos
                              ? 0
                              : text.find_first_not_of(' ')));
}

void pserror(const char* text) {
  std::cerr << text;
  PreviewFail(text);
}

// The first message of a run wins: a general failure reported further up cannot hide the cause
// found lower down. MakePreview empties the field before each run.
void PreviewFail(const std::string& message) {
  TPreviewState& st = PreviewState();
  if (st.error.empty()) st.error = message;
}

void play_sound(int) {}
void do_help() {}

namespace {

// A failure of the run: its message goes to standard error and to the caller.
int Fail(const std::string& message) {
  std::cerr << message << '\n';
  PreviewFail(message);
  // Always 1, so that a caller can report and leave with a single return statement.
  return 1;
}

// Gives the first line that is not empty, or an empty string when the file cannot be opened or
// holds none. add_preview then leaves the reason out of its message.
std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) return line;
  return last;
}

}  // namespace

// The first call of a run makes the folder and later calls reuse it, until TRunFiles removes it.
// On success name receives the path and the caller owns the stream. Null means that the folder or
// the file could not be made.
std::FILE* gp_open_scratch_file(const std::string& prefix, std::string& name, const char* mode) {
  TPreviewState& st = PreviewState();
  // Every scratch file of a run lies in a folder only this user can enter,
  // so no name can be taken over between its making and Ghostscript's use.
  if (st.scratchFolder.empty()) {
    st.scratchFolder = kv::eps::MakeScratchFolder("kvpreview");
    if (st.scratchFolder.empty()) return nullptr;
  }
  std::FILE* f = kv::eps::OpenScratch(st.scratchFolder, prefix, name);
  // A plain read mode such as "rb" needs the file closed and opened anew. With "wb", "r+b" or a
  // null mode the stream is returned as OpenScratch made it.
  if (f && mode && std::strchr(mode, 'r') && !std::strchr(mode, '+')) {
    std::fclose(f);
    f = std::fopen(name.c_str(), mode);
  }
  return f;
}

// Reads st.bmpname whole into st.bitmap. bitmapLoaded is cleared first and set last, so get_bitmap
// gives null after any failure in between.
bool load_bitmap() {
  TPreviewState& st = PreviewState();
  st.bitmap.clear();
  st.bitmapLoaded = false;
  std::FILE* f = std::fopen(st.bmpname.c_str(), "rb");
  if (!f) {
    Fail("Can't open " + st.bmpname);
    return false;
  }
  std::fseek(f, 0, SEEK_END);
  long size = std::ftell(f);
  std::rewind(f);
  // Also catches the -1 that ftell returns on failure, before it could become a huge size. Past
  // this point the buffer has at least one byte, which the format test below reads.
  if (size <= 0) {
    std::fclose(f);
    Fail("File " + st.bmpname + " is empty");
    return false;
  }
  st.bitmap.resize(static_cast<std::size_t>(size));
  std::size_t got = std::fread(st.bitmap.data(), 1, st.bitmap.size(), f);
  std::fclose(f);
  if (got != st.bitmap.size()) {
    st.bitmap.clear();
    Fail("Can't read file " + st.bmpname);
    return false;
  }
  if (st.bitmap[0] != 'B' && st.bitmap[0] != 'P') {
    st.bitmap.clear();
    Fail("Unknown bitmap format");
    return false;
  }
  st.bitmapLoaded = true;
  return true;
}

// The pointer belongs to st.bitmap and goes stale at the next load_bitmap or when MakePreview
// clears the buffer at its end.
const unsigned char* get_bitmap() {
  TPreviewState& st = PreviewState();
  return st.bitmapLoaded && !st.bitmap.empty() ? st.bitmap.data() : nullptr;
}

std::size_t get_bitmap_size() { return PreviewState().bitmap.size(); }

// Copies the header section, making it that of a one-page EPS file. False only when the first line
// cannot be read.
bool psfile_extract_header(std::FILE* out) {
  TPreviewState& st = PreviewState();
  document* doc = st.doc;
  std::FILE* in = st.psfile.file;
  std::fseek(in, doc->header_start, SEEK_SET);
  char line[257];
  if (!psfgets(line, sizeof line, in)) return false;
  if (doc->is_eps) {
    std::fputs(line, out);
  } else {
    // In "%!PS-Adobe-3.0" the character at index 11 is the major version, here '3'. A shorter line
    // gives 0 and so takes the 3.0 header.
    char major = std::strlen(line) > 11 ? line[11] : 0;
    if (major == '1')
      std::fputs("%!PS-Adobe-1.0 EPSF-1.0\r\n", out);
    else if (major == '2')
      std::fputs("%!PS-Adobe-2.0 EPSF-2.0\r\n", out);
    else
      std::fputs("%!PS-Adobe-3.0 EPSF-3.0\r\n", out);
  }
  bool first = true;
  // Each stop is at a page count line: the first is replaced by a count of 1, later ones are
  // dropped. The -1 continues from the current position, so the first line read above is not
  // copied twice.
  while (pscopyuntil(in, out, -1, doc->header_end, "%%Pages:")) {
    if (first) std::fputs("%%Pages: 1\r\n", out);
    first = false;
  }
  return true;
}

// Writes the shared sections, one page and the trailer, in that order, since the page may use what
// the prolog and setup define. Page counts from 1; a document without pages always gives false.
bool psfile_extract_page(std::FILE* out, int page) {
  TPreviewState& st = PreviewState();
  document* doc = st.doc;
  std::FILE* in = st.psfile.file;
  if (page < 1 || static_cast<unsigned>(page) > doc->page_count) return false;
  pscopyuntil(in, out, doc->defaults_start, doc->defaults_end, nullptr);
  pscopyuntil(in, out, doc->prolog_start, doc->prolog_end, nullptr);
  pscopyuntil(in, out, doc->setup_start, doc->setup_end, nullptr);
  // The page list follows the order in the file. With 5 pages in descending order, page 2 is at
  // index 3; otherwise it is at index 1.
  const unsigned index = doc->page_order == PS_DESCEND ? doc->page_count - static_cast<unsigned>(page)
                                                        : static_cast<unsigned>(page) - 1;
  const pspage& pg = doc->page_list[index];
  if (pscopyuntil(in, out, pg.start, pg.end, "%%Page:")) {
    std::string label = pg.label;
    // A control character in the label could break the comment line in two. The cast keeps bytes
    // above 127 from counting as negative and being replaced.
    for (char& c : label)
      if (static_cast<unsigned char>(c) < 32) c = '?';
    std::fprintf(out, "%%%%Page: %s %d\r\n", label.c_str(), page);
    pscopyuntil(in, out, -1, pg.end, nullptr);
  }
  if (doc->trailer_start || doc->trailer_end) {
    std::fseek(in, doc->trailer_start, SEEK_SET);
    // The body is empty on purpose: each pass copies up to a page count line and drops it, as the
    // header already states the count.
    while (pscopyuntil(in, out, -1, doc->trailer_end, "%%Pages:")) {
    }
  }
  return true;
}

namespace {

struct TRunFiles {
  std::string onePage;
  // Runs on every way out of add_preview, after the return value is worked out, so
  // make_eps_interchange and make_eps_tiff still find the scratch files. Clearing the name makes
  // the next run create a new folder.
  ~TRunFiles() {
    TPreviewState& st = PreviewState();
    kv::eps::RemoveTree(st.scratchFolder);
    st.scratchFolder.clear();
  }
};

}  // namespace

// Needs st.doc scanned from the open st.psfile.file. It may replace both with those of an
// extracted page, so the caller must release whatever the state holds afterwards.
int add_preview() {
  TPreviewState& st = PreviewState();
  TRunFiles files;
  if (st.op == PREVIEW_DEVICE) st.calc_bbox = 0;
  document* doc = st.doc;
  const int* bb = doc->bounding_box;
  // Only a box of no width or height stops here, such as 10 20 10 90. An inverted one is caught by
  // the pixel size check below.
  if (!st.calc_bbox && (bb[2] == bb[0] || bb[3] == bb[1]))
    return Fail(st.psfile.name + " has an empty bounding box (" + std::to_string(bb[0]) + " " +
                std::to_string(bb[1]) + " " + std::to_string(bb[2]) + " " + std::to_string(bb[3]) +
                "); no preview made");

  // A document of several pages is cut down to the chosen one and scanned again, because all
  // offsets in doc refer to the old file.
  if (doc->page_count > 1) {
    std::FILE* one = gp_open_scratch_file(st.szScratch, files.onePage, "wb");
    if (!one) return Fail("Can't create a scratch file: " + std::string(std::strerror(errno)));
    bool ok = psfile_extract_header(one) && psfile_extract_page(one, st.page);
    // fclose stands first so that the file is closed even when the extraction failed.
    ok = std::fclose(one) == 0 && ok;
    if (!ok) return Fail(st.psfile.name + " has no page " + std::to_string(st.page));
    psfree(st.doc);
    st.doc = doc = nullptr;
    std::fclose(st.psfile.file);
    st.psfile.name = files.onePage;
    st.psfile.file = std::fopen(files.onePage.c_str(), "rb");
    if (!st.psfile.file) return Fail("Can't open the scratch file " + files.onePage);
    std::string why;
    st.doc = doc = psscan(st.psfile.file, &why);
    if (!doc) return Fail("The extracted page can't be read: " + why);
    st.page = 1;
    // bb pointed into the document just freed and must be taken from the new one.
    bb = doc->bounding_box;
  }

  std::string psName;
  std::FILE* ps = gp_open_scratch_file(st.szScratch, psName, "wb");
  std::string bmpName;
  std::FILE* bmp = ps ? gp_open_scratch_file(st.szScratch, bmpName, "wb") : nullptr;
  if (!ps || !bmp) {
    if (ps) std::fclose(ps);
    return Fail("Can't create a scratch file: " + std::string(std::strerror(errno)));
  }
  // This file only reserves a name in the scratch folder; Ghostscript writes the picture to it
  // later.
  std::fclose(bmp);
  st.bmpname = bmpName;

  // Moves the lower left corner of the box to the origin, where the picture starts. A box of 100
  // 200 172 272 gives "-100 -200 translate".
  if (!st.calc_bbox) std::fprintf(ps, "%d %d translate\r\n", -bb[0], -bb[1]);
  if (doc->page_count > 0) {
    psfile_extract_header(ps);
    psfile_extract_page(ps, st.page);
  } else if (doc->preview_end) {
    // Leaves out a preview the file already has by copying the parts before and after it.
    pscopyuntil(st.psfile.file, ps, doc->header_start, doc->preview_start, nullptr);
    pscopyuntil(st.psfile.file, ps, doc->preview_end, doc->trailer_end, nullptr);
  } else {
    // From the header on: a DOS EPS file's binary header is not PostScript.
    pscopyuntil(st.psfile.file, ps, doc->header_start, doc->trailer_end, nullptr);
  }
  std::fputs("\nquit\n", ps);
  if (std::fclose(ps) != 0) return Fail("Can't write the scratch file " + psName);

  long wPt, hPt;
  if (!st.calc_bbox) {
    wPt = static_cast<long>(bb[2]) - bb[0];
    hPt = static_cast<long>(bb[3]) - bb[1];
  } else if (doc->default_medium) {
    wPt = doc->default_medium->width;
    hPt = doc->default_medium->height;
  } else {
    wPt = 612;
    hPt = 792;
  }
  // Points to pixels, rounded down: 72 points at 150 dpi give 150 pixels, 100 points give 208.
  const long width = wPt * st.resolution / 72, height = hPt * st.resolution / 72;
  // Ghostscript would try to allocate whatever a damaged box asks for.
  if (width <= 0 || height <= 0 || width > 20000 || height > 20000)
    return Fail("The preview of " + st.psfile.name + " would be " + std::to_string(width) + " x " +
                std::to_string(height) + " pixels; no preview made");
  if (st.op != PREVIEW_DEVICE) st.devname = "pbmraw";

  const std::string errName = st.scratchFolder + "/gs.err";
  std::vector<std::string> argv = {st.gsname,
                                   "-dSAFER",
                                   "-dBATCH",
                                   "-dNOPAUSE",
                                   "-dQUIET",
                                   "-sDEVICE=" + st.devname,
                                   "-sOutputFile=" + st.bmpname,
                                   "-r" + std::to_string(st.resolution),
                                   "-g" + std::to_string(width) + "x" + std::to_string(height),
                                   "-f",
                                   psName};
  kv::TProcessResult r = kv::RunProcess(argv, st.gsTimeoutMs, errName, errName);
  // Exit code 127 commonly means that the command was not found, but a program may return it too,
  // so the program's existence is checked as well.
  if (!r.started || (r.exitCode == 127 && !kv::ProgramExists(st.gsname)))
    return Fail("Can't run Ghostscript (" + st.gsname + ")" + (r.error.empty() ? "" : ": " + r.error) +
                "; no preview added to " + st.psfile.name);
  if (r.timedOut)
    return Fail("Ghostscript did not finish within " + kv::eps::FormatG(st.gsTimeoutMs / 1000.0) +
                " s; no preview added to " + st.psfile.name);
  if (r.exitCode != 0) {
    std::string why = FirstLine(errName);
    return Fail("Ghostscript failed on " + st.psfile.name + " (exit code " +
                std::to_string(r.exitCode) + ")" + (why.empty() ? "" : ": " + why));
  }
  // load_bitmap has already recorded its own message.
  if (!load_bitmap()) return 1;

  switch (st.op) {
    case PREVIEW_INTERCHANGE:
      return make_eps_interchange(st.calc_bbox);
    case PREVIEW_TIFF_SHORT:
      return make_eps_tiff(4, st.calc_bbox);
    case PREVIEW_TIFF:
      return make_eps_tiff(3, st.calc_bbox);
    default:
      return 0;
  }
}

// Accepts kinds 3, 4 and 5 and resolutions from 1 to 2400. The named file is replaced only after
// the new one is complete; on failure it keeps its content. A null name ends as a failed open.
int MakePreview(const char* fileName, int kind, int resolution, std::string* error) {
  TPreviewState& st = PreviewState();
  st.error.clear();
  // Every return passes through here, so the caller's error string is set on success as well as on
  // failure.
  auto result = [&](int r) {
    if (error) *error = st.error;
    return r;
  };
  const std::string name = fileName ? fileName : "";
  if (kind == 3)
    st.op = PREVIEW_INTERCHANGE;
  else if (kind == 4)
    st.op = PREVIEW_TIFF_SHORT;
  else if (kind == 5)
    st.op = PREVIEW_TIFF;
  else
    return result(Fail("Unknown preview kind " + std::to_string(kind)));
  if (resolution <= 0 || resolution > 2400)
    return result(Fail("Preview resolution " + std::to_string(resolution) + " dpi is out of range"));
  st.resolution = resolution;
  st.option[0] = st.option[1] = static_cast<float>(resolution);

  st.psfile.name = name;
  st.psfile.file = std::fopen(name.c_str(), "rb");
  if (!st.psfile.file)
    return result(Fail("Can't open " + name + ": " + std::strerror(errno)));
  std::string why;
  st.doc = psscan(st.psfile.file, &why);
  if (!st.doc) {
    std::fclose(st.psfile.file);
    st.psfile.file = nullptr;
    return result(Fail(name + ": " + why + "; no preview made"));
  }
  // The new file is made beside the old one and takes its place in one step.
  st.ofile = kv::eps::OpenScratch(kv::eps::DirOf(name), ".eps", st.oname);
  int rc;
  if (!st.ofile)
    rc = Fail("Can't create a scratch file beside " + name + ": " + std::strerror(errno));
  else
    rc = add_preview();
  // Released through the state, not through local copies, since add_preview may have swapped in
  // the extracted page.
  psfree(st.doc);
  st.doc = nullptr;
  if (st.psfile.file) std::fclose(st.psfile.file);
  st.psfile.file = nullptr;
  if (st.ofile) {
    // The data is forced to disk before the file takes the old one's name, so a crash cannot leave
    // a half-written file under it. fclose runs in any case, and its failure counts too.
    bool written = rc == 0 && std::fflush(st.ofile) == 0 && !std::ferror(st.ofile) &&
                   ::fsync(fileno(st.ofile)) == 0;
    written = std::fclose(st.ofile) == 0 && written;
    st.ofile = nullptr;
    if (rc == 0 && !written) rc = Fail("Can't write " + name + ": " + std::strerror(errno));
    std::string err;
    if (rc == 0 && !kv::eps::ReplaceFile(st.oname, name, err)) rc = Fail(err);
    if (rc != 0) ::unlink(st.oname.c_str());
  }
  st.oname.clear();
  st.bitmap.clear();
  st.bitmapLoaded = false;
  return result(rc);
}

// Returns 0 when the run can go on and 1 when it must stop, which includes a request for help.
int scan_args(int argc, const char* const* argv) {
  TPreviewState& st = PreviewState();
  if (argc <= 1) {
    do_help();
    return 1;
  }
  // Refuses a second operation, even the same one given twice.
  auto chooseOp = [&](int op) {
    if (st.got_op) {
      std::cerr << "Can't select two operations";
      return false;
    }
    st.op = op;
    st.got_op = 1;
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    // Arguments without a leading dash, such as file names, are passed over.
    if (!a || a[0] != '-') continue;
    // Values are attached to the letter: "-r300" gives "300". For a lone "-" the value points at
    // the terminator, not past it.
    const char* value = a[1] ? a + 2 : a + 1;
    switch (a[1]) {
      case 'b':
        // A toggle: giving the option twice restores the earlier setting.
        st.calc_bbox = !st.calc_bbox;
        break;
      case 'g':
        if (!*value) {
          std::cerr << "Missing Ghostscript command for -g\n";
          return 1;
        }
        st.gsname = value;
        break;
      case 'h':
        do_help();
        return 1;
      case 'i':
        if (!chooseOp(PREVIEW_INTERCHANGE)) return 1;
        break;
      case 'n':
        if (!*value) std::cerr << "Missing page number for -n\n";
        st.page = std::atoi(value);
        break;
      case 'o':
        if (!*value) return 1;
        st.oname = value;
        break;
      case 'p':
        if (!chooseOp(1)) return 1;
        break;
      case 'r':
        if (!*value) {
          std::cerr << "Missing resolution for -r\n";
          return 1;
        }
        st.resolution = std::atoi(value);
        break;
      case 't':
        if (!*value) {
          std::cerr << "Missing TIFF type or device name for -t\n";
          return 1;
        }
        // Only the first character decides: "-t4" and "-t5" choose TIFF, anything else is taken
        // whole as a Ghostscript device name, as in "-tpbmraw".
        if (!chooseOp(value[0] == '4' ? PREVIEW_TIFF_SHORT
                      : value[0] == '5' ? PREVIEW_TIFF
                                        : PREVIEW_DEVICE))
          return 1;
        if (st.op == PREVIEW_DEVICE) st.devname = value;
        break;
      case 'v':
        if (!chooseOp(2)) return 1;
        break;
      default:
        std::cerr << "Unknown option " << a << '\n';
        return 1;
    }
  }
  st.option[0] = st.option[1] = static_cast<float>(st.resolution);
  if (!st.got_op) {
    std::cerr << "No operation specified";
    return 1;
  }
  return 0;
}
