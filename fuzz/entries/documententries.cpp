// The native diagram reader, the markup reader and the PostScript scanner.
//
// A diagram input is read into the one diagram of the program as Open reads
// a file (the diagram emptied, the per-diagram settings back at their
// defaults; what is the program's, such as the print settings, stays as the
// input before left it), and whatever the reader built is written again:
// the writers must cope with every diagram the reader can make.  When the
// reader took the input to its end, the written text is read into the
// emptied diagram once more and written a second time; a second text that
// differs from the first is a round-trip fault.
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "bytesbuf.h"
#include "document/diagramio.h"
#include "document/tdml.h"
#include "document/writer.h"
#include "fuzzentries.h"
#include "fuzzprogram.h"
#include "graphics/epspreview.h"
#include "graphics/psscan.h"
#include "model/signals/siglist.h"
#include "reader/fileparseimp.h"

namespace kvfuzz {

namespace {

// A stream kept from input to input set back to what a new one is: the
// readers and writers change no more than its state, flags, precision,
// width and fill, and one input's settings must not reach the next.  A new
// stream for every read and write cost more than the reading of a small
// input's header.
void AsNew(std::ios& s) {
  s.clear();
  s.flags(std::ios_base::skipws | std::ios_base::dec);
  s.precision(6);
  s.width(0);
  s.fill(' ');
}

// Written text into a string that keeps its room from input to input.
class TTextBuf : public std::streambuf {
 public:
  std::string text;
  // A stream on the buffer, kept with it.
  std::ostream& Out() {
    if (!out) out = new std::ostream(this);
    AsNew(*out);
    return *out;
  }

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) text.push_back(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    text.append(s, static_cast<std::size_t>(n));
    return n;
  }

 private:
  std::ostream* out = nullptr;
};

// What a writer wrote that nobody reads.
class TNullBuf : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// The two texts of a round trip, kept for the next input.
TTextBuf& FirstText() {
  static TTextBuf* buf = new TTextBuf();
  return *buf;
}
TTextBuf& SecondText() {
  static TTextBuf* buf = new TTextBuf();
  return *buf;
}

// What a native read did to the diagram.
enum class TNativeRead { kUntouched, kPart, kWhole };

// An input the reader does not recognise by its first line leaves the
// diagram as emptied.
TNativeRead NativeReadInto(const char* data, std::size_t size) {
  ClearActiveDiagram(true);
  static TBytesBuf* bytes = new TBytesBuf(nullptr, 0);
  static std::istream* in = new std::istream(bytes);
  bytes->Point(data, size);
  AsNew(*in);
  TFileParseImp reader;
  if (!reader.OpenFromStream(*in)) return TNativeRead::kUntouched;
  const bool complete = reader.Parse();
  reader.CloseWithoutDeleting();
  if (reader.GetFileType() == kFileUnknown) return TNativeRead::kUntouched;
  if (complete) reader.SetActualScrollPos();
  return complete ? TNativeRead::kWhole : TNativeRead::kPart;
}

const std::string& NativeWritten(TTextBuf& buf) {
  buf.text.clear();
  SaveDiagramToStream(buf.Out(), kFileTiming, true);
  return buf.text;
}

void NativeWrittenNowhere() {
  TNullBuf nowhere;
  std::ostream out(&nowhere);
  SaveDiagramToStream(out, kFileTiming, true);
}

// The first line where the two texts part, for the report of a fault.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream sa(a), sb(b);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool ha = static_cast<bool>(std::getline(sa, la));
    const bool hb = static_cast<bool>(std::getline(sb, lb));
    if (!ha && !hb) return "the texts are the same";
    if (!ha || !hb || la != lb)
      return "line " + std::to_string(line) + " of the written text\n  first:  " + (ha ? la : "<end>") +
             "\n  second: " + (hb ? lb : "<end>");
  }
}

// What a markup read did to the diagram.
enum class TTdmlRead { kUntouched, kPart, kWhole };

bool gMarkupReached = false;
void EmptyForMarkup() {
  gMarkupReached = true;
  ClearActiveDiagram(true);
}

// The diagram is emptied only for a text that is XML: otherwise it stays
// as the last input's ForgetDiagram left it, already empty.
TTdmlRead TdmlReadInto(const std::string& text) {
  gMarkupReached = false;
  std::string error;
  if (TDML_TextToIF(text, "fuzz.tdml", error, EmptyForMarkup)) return TTdmlRead::kWhole;
  return gMarkupReached ? TTdmlRead::kPart : TTdmlRead::kUntouched;
}

const std::string& TdmlWritten(TTextBuf& buf) {
  buf.text.clear();
  IF_To_TDML(buf.Out());
  return buf.text;
}

void CheckPsRange(long start, long end, long size) {
  if (start < 0 || end < 0 || start > size || end > size) std::abort();
}

}  // namespace

int NativeReader(const std::uint8_t* data, std::size_t size) {
  TFuzzProgram& program = TFuzzProgram::Get();
  program.boxes.Clear();
  // An input that is no diagram file leaves the diagram empty, as the last
  // input's ForgetDiagram left it: writing that empty diagram for each of
  // them would only walk the same writer paths every time.
  const TNativeRead read = NativeReadInto(reinterpret_cast<const char*>(data), size);
  if (read == TNativeRead::kUntouched) return 0;
  const bool complete = read == TNativeRead::kWhole;
  const std::string& first = NativeWritten(FirstText());
  if (complete) {
    NativeReadInto(first.data(), first.size());
    const std::string& second = NativeWritten(SecondText());
    if (second != first) program.RoundTripFault(FirstDifference(first, second));
  }
  program.ForgetDiagram();
  return 0;
}

int TdmlReader(const std::uint8_t* data, std::size_t size) {
  TFuzzProgram& program = TFuzzProgram::Get();
  program.boxes.Clear();
  static std::string* input = new std::string();
  input->assign(reinterpret_cast<const char*>(data), size);
  // An input that is no well-formed XML never reaches the diagram, which
  // stays as emptied: writing that empty diagram again for each of them
  // would only walk the same writer paths every time (an input that is XML
  // but no diagram markup still has them written).
  const TTdmlRead read = TdmlReadInto(*input);
  if (read == TTdmlRead::kUntouched) return 0;
  const bool complete = read == TTdmlRead::kWhole;
  NativeWrittenNowhere();
  const std::string& first = TdmlWritten(FirstText());
  if (complete) {
    if (TdmlReadInto(first) != TTdmlRead::kWhole) {
      program.RoundTripFault("the written markup does not read back");
    } else {
      const std::string& second = TdmlWritten(SecondText());
      if (second != first) program.RoundTripFault("the markup is not written the same after being read back\n" +
                                                  FirstDifference(first, second));
    }
  }
  program.ForgetDiagram();
  return 0;
}

int PsScan(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (!f) return 0;
  std::FILE* sink = std::fopen("/dev/null", "wb");
  document* doc = psscan(f);
  if (doc && sink) {
    const long n = static_cast<long>(size);
    CheckPsRange(doc->header_start, doc->header_end, n);
    CheckPsRange(doc->preview_start, doc->preview_end, n);
    CheckPsRange(doc->prolog_start, doc->prolog_end, n);
    CheckPsRange(doc->setup_start, doc->setup_end, n);
    CheckPsRange(doc->trailer_start, doc->trailer_end, n);
    for (const pspage& p : doc->page_list) CheckPsRange(p.start, p.end, n);
    if (doc->page_count != doc->page_list.size()) std::abort();
    pscopyuntil(f, sink, doc->header_start, doc->trailer_end, "%%Pages:");
    TPreviewState& st = PreviewState();
    st.doc = doc;
    st.psfile.file = f;
    psfile_extract_header(sink);
    psfile_extract_page(sink, 1);
    psfile_extract_page(sink, static_cast<int>(doc->page_count));
    st.doc = nullptr;
    st.psfile.file = nullptr;
  }
  if (doc) psfree(doc);
  if (sink) std::fclose(sink);
  std::fclose(f);
  return 0;
}

}  // namespace kvfuzz
