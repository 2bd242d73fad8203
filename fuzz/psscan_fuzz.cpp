// libFuzzer target for the PostScript structure scanner and the copies made
// from what it found.
//
// Every input is scanned as a file; when it scans, its whole range is copied
// line by line, and its header and first page are extracted as the preview
// step does, all into nowhere.  Every offset the scan reports must lie in
// the file, and a copy must never read past it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "graphics/epspreview.h"
#include "graphics/psscan.h"

namespace {
std::ostringstream gQuiet;

void CheckRange(long start, long end, long size) {
  if (start < 0 || end < 0 || start > size || end > size) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The scanner's warnings would flood the fuzzer's own output.
  std::cerr.rdbuf(gQuiet.rdbuf());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (!f) return 0;
  std::FILE* sink = std::fopen("/dev/null", "wb");
  document* doc = psscan(f);
  if (doc) {
    const long n = static_cast<long>(size);
    CheckRange(doc->header_start, doc->header_end, n);
    CheckRange(doc->preview_start, doc->preview_end, n);
    CheckRange(doc->prolog_start, doc->prolog_end, n);
    CheckRange(doc->setup_start, doc->setup_end, n);
    CheckRange(doc->trailer_start, doc->trailer_end, n);
    for (const pspage& p : doc->page_list) CheckRange(p.start, p.end, n);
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
    psfree(doc);
  }
  std::fclose(sink);
  std::fclose(f);
  gQuiet.str(std::string());
  return 0;
}
