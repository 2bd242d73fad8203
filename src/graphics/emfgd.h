#pragma once
// TEMFGD: a device-context device whose drawing surface is a new enhanced
// metafile file.  Everything drawn and measured goes through the recording
// context; EndDoc (or, failing that, destruction) closes the recording and
// writes the file, atomically.
#include <string>

#include "graphics/dcgd.h"
#include "graphics/metarec.h"

class TEMFGD : public TDCGD {
 public:
  TEMFGD(HDC reference, const char* fileName);
  ~TEMFGD() override;

  int Escape(int escape, int count, const void* in, void* out) override;
  // A picture, like the Windows metafile's: one page as wide as the screen's
  // diagram and tall enough for every row, so that it has one time line.
  int GetDeviceCaps(int index) override;
  // Closes the recording and writes the file: 1 when it is on disk,
  // SP_ERROR when it could not be written (a file that was there stays).
  int EndDoc() override;
  // The picture's extent (device pixels): the metafile's frame.
  void SetBoundingBox(const TRect& rect) override;

  // The description stored in the header: application, NUL, file, NUL, NUL.
  const std::string& Description() const { return fDescription; }
  const std::string& WriteError() const { return fError; }

 private:
  bool Finish();

  int bandGiven = 0;
  std::string fDescription;
  HDC fMetaDC = nullptr;
  bool fClosed = false;
  bool fOk = false;
  std::string fError;
};
