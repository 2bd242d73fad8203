#pragma once
// TImageView: a named snapshot of how a diagram is shown and printed.
//
// A view keeps the drawing window's time per pixel, which kinds of objects
// are shown, the parameter table's column edges, three scroll positions, the
// rows to select and to hide, and a whole copy of the print settings.  Every
// diagram has its own list of views (GetImageViews), kept in the diagram
// file as VIEW blocks:
//   VIEW<tab>name                      (written by the diagram writer)
//   TimePerPixel<tab>50
//   SelectedSignals<tab>row<tab>row    (only with selected rows)
//   HiddenSignals<tab>row              (only with hidden rows)
//   Visible<tab>DELAYS<tab>GRIDLINES<tab>
//   ColWidths<tab>120,180,240,300,420
//   ScrollPos<tab>0,0,0
//   ...the print-settings lines...
//   !
//   (an empty line)
// The reader of the block (ReadImageViewBlock) is installed with
// InstallImageViewReader.
//
// Views refer to rows of their diagram without owning them.  A view watches
// the row list of the diagram it was made in, and a row deleted from it
// leaves the view's lists at once; the rows are also reached only through the
// row source below, which answers only for rows that are still in the
// diagram.  The row list outlives the views (the document destroys its views
// first).
#include <iosfwd>
#include <vector>

#include "core/dlist.h"
#include "core/dlistiter.h"
#include "core/mystring.h"
#include "core/namedobj.h"
#include "core/observer.h"
#include "options/printsettings.h"
#include "reader/fieldtypes.h"
#include "reader/fileparse.h"

class TFileParseImp;
class TSignalObj;

// What image views need of the active diagram's rows.  The default source
// reads the active diagram's row list; tests install their own.
class IImageViewRows {
 public:
  IImageViewRows() = default;
  virtual ~IImageViewRows();
  IImageViewRows(const IImageViewRows&) = delete;
  IImageViewRows& operator=(const IImageViewRows&) = delete;

  // The first row of the active diagram's row list, in display order, named
  // exactly so; null when there is none.
  virtual TSignalObj* FindFirstRow(const char* name);
  // The name of the row when it is in the active diagram's row list; null
  // when it is not (any more).  The pointer may be stale: it is compared
  // with the rows of the list, never followed before it was found there.
  virtual const char* RowName(const TSignalObj* row);
  // The rows of the active diagram that are hidden, in display order.
  virtual std::vector<TSignalObj*> HiddenRows();
};
IImageViewRows& GetImageViewRows();
// Installs a source (null: back to the default) and returns the previous one
// (null when that was the default).  It must outlive its installation.
IImageViewRows* SetImageViewRows(IImageViewRows* rows);

class TSigObjList;

class TImageView : public TNamedObj, public TObserver {
 public:
  // The kinds of objects a view shows, in the order of the "Visible" line.
  enum TShowKind : int {
    kShowDelays,
    kShowSetups,
    kShowHolds,
    kShowSamples,
    kShowText,
    kShowHiddenAttachments,
    kShowCriticalPaths,
    kShowGridLines,
    kShowUncertainty,
    kShowKinds
  };
  // "DELAYS", "SETUPS", ... "UNCERTAINTY".
  static const char* ShowKeyword(int kind);

  // The first automatic name not yet used among the active diagram's views
  // (the prefix followed by 0, 1, ...), then the display captured
  // (SetValues); no selected rows.
  TImageView();
  // The same with this name (no check).
  explicit TImageView(const char* viewName);
  ~TImageView() override;
  TImageView(const TImageView&) = delete;
  TImageView& operator=(const TImageView&) = delete;

  // A row leaving the watched row list (code 2) leaves both row lists.
  void ObserverNotified(int code, void* data) override;
  // Drops a row from both row lists.
  void ForgetRow(const TSignalObj* row);

  // Naming codes: 0 good (an empty name passes), -2 the name holds a tab
  // (or a line break, which would end the VIEW line), -7 a comma, -6 it
  // begins with an apostrophe; TryName adds -3, in use by another view of
  // the active diagram.
  int IsBadName(const char* text) const override;
  bool NameAlreadyUsed(const char* text) const override;

  // Captures the display: the options' shown kinds, the parameter table's
  // column edges, the scroll positions and the time per pixel (cut toward
  // zero), a copy of the options' print settings, and the active diagram's
  // hidden rows.  The selected rows stay.
  void SetValues();
  void GetVisible();
  void GetColWidth();
  void GetScrollPos();
  void SetImageViewScrollPos(long gridV, long drawH, long drawV);

  // Lines 2 to the end of the VIEW block ("TimePerPixel" ... "!" and an
  // empty line).  Row lists too long for one line of the reader (999
  // characters) go on as many lines as they need.
  void printOn(std::ostream& os) const;
  // Reads lines 2 to the end of a VIEW block: true at its "!", false (read
  // code 1) when the input ends first.  Lines the view does not know go to
  // its print settings, and are passed over when those do not know them
  // either.
  bool ReadIn(TFileParse& reader);
  // The row names of the current "SelectedSignals" / "HiddenSignals" line,
  // appended as the first rows of those names; names without a row are
  // passed over.
  void GetSelectedSigList(TFileParse& reader);
  void GetHiddenSigList(TFileParse& reader);

  // The prefix of automatic names; "VIEW" when the program starts, then the
  // settings file's "Image View Auto Name".
  static TMyString& AutoNamePrefix;

  // ---- Fields ------------------------------------------------------------
  // Base units per pixel.  Kept with its fraction: a fine zoom (less than
  // one base unit per pixel) must not come back as 0.
  double TimePerPixel = 0.0;
  std::vector<TSignalObj*> SelectedSignals;  // rows to select, in order
  std::vector<TSignalObj*> HiddenSignals;    // rows to hide
  bool Show[kShowKinds] = {};
  int ColEdges[5] = {};                  // right edges of the parameter table's columns, pixels
  int ScrollPos[3] = {};                 // grid vertical, drawing horizontal, drawing vertical
  TTimingPrintSettings PrintSettings;

 private:
  void WatchRows();
  TSigObjList* fWatched = nullptr;
};

// The active diagram's list of views (null while no diagram is open).
DList<TImageView*>* GetImageViews();

// The reader of a VIEW block: in the signal-filter mode the block is passed
// over; otherwise a view is made with the block line's name and, when the
// name is good and free, read and appended to the active diagram's list.  A
// refused name or a missing list passes the block over without a message; a
// block cut off by the end of the input gives "Unable to read Image View
// Settings".
bool ReadImageViewBlock(TFileParseImp& reader, TFileOptions options);
// Registers ReadImageViewBlock for the VIEW blocks of the native reader.
void InstallImageViewReader();
