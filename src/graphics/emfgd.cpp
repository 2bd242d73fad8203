#include "graphics/emfgd.h"

#include "graphics/gdhost.h"

namespace {

std::string MakeDescription(const char* fileName) {
  std::string d = GetGraphicsHost().AppName();
  d += '\0';
  d += fileName ? fileName : "";
  d += '\0';
  d += '\0';
  return d;
}

}  // namespace

TEMFGD::TEMFGD(HDC reference, const char* fileName)
    : TDCGD(reference), fDescription(MakeDescription(fileName)) {
  fMetaDC = CreateEnhMetaFileA(reference, fileName, nullptr, fDescription.data(), fDescription.size());
  SetDC(fMetaDC);
}

TEMFGD::~TEMFGD() {
  Finish();
  SetDC(nullptr);
  delete fMetaDC;
}

bool TEMFGD::Finish() {
  if (fClosed) return fOk;
  fClosed = true;
  fError.clear();
  HENHMETAFILE emf = CloseEnhMetaFile(fMetaDC, &fError);
  fOk = emf != nullptr;
  DeleteEnhMetaFile(emf);
  return fOk;
}

int TEMFGD::GetDeviceCaps(int index) {
  if (index == HORZRES) return kPictureLayoutWidth;
  if (index == VERTRES) return 30000;
  return TDCGD::GetDeviceCaps(index);
}

void TEMFGD::SetBoundingBox(const TRect& r) {
  if (auto* dc = dynamic_cast<TMetaFileDC*>(fMetaDC)) dc->SetExtent(RECT{r.left, r.top, r.right, r.bottom});
}

int TEMFGD::EndDoc() { return Finish() ? 1 : SP_ERROR; }

int TEMFGD::Escape(int, int, const void*, void* out) {
  RECT* band = static_cast<RECT*>(out);
  if (bandGiven == 0) {
    bandGiven = 1;
    if (band)
      *band = RECT{0, 0, static_cast<int>(6.5f * static_cast<float>(GetDeviceCaps(LOGPIXELSX))), 32000};
  } else {
    bandGiven = 0;
    if (band) *band = RECT{0, 0, 0, 0};
  }
  return 1;
}
