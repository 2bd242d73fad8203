#pragma once
// What the rows need of the diagram around them.
//
// A row asks the active diagram's row list whether a name is taken, keeps
// its entry in the list's name hash up to date, repaints its area of the
// drawing window, asks the display filters, the import filter and the
// simulator's design nodes.  The row list, the windows, the importers and
// the simulator are built above the rows, so the rows reach them through
// this host.  The program installs a host that forwards to the real objects;
// the default one knows no rows and no windows: names are never taken,
// nothing is filtered and nothing is drawn, which is what a row needs to be
// built, read and written on its own.
#include <functional>

#include "platform/gdiclass.h"

class TSignalObj;
class TSignal;
class TBus;
class TEventIterator;
class TFileParse;

class ISignalHost {
 public:
  ISignalHost() = default;
  virtual ~ISignalHost();
  ISignalHost(const ISignalHost&) = delete;
  ISignalHost& operator=(const ISignalHost&) = delete;

  // --- The active diagram's row list -----------------------------------------
  // Whether a row of the active list other than `row` has exactly this name.
  virtual bool NameUsedByOtherRow(const TSignalObj* row, const char* name);
  // The row leaves, and comes back to, the list's name hash (around a
  // rename of a row that the hash holds).
  virtual void RemoveRowHash(TSignalObj* row);
  virtual void AddRowHash(TSignalObj* row);
  // Whether the row stands in the active list.
  virtual bool IsInActiveList(const TSignalObj* row);
  // Every row of the active list, in row order.
  virtual void ForEachRow(const std::function<void(TSignalObj*)>& f);
  // A SIGNAL record was read: the row joins the active list (true), or the
  // host refuses it (false: the reader deletes it).  The default keeps
  // nothing and refuses.
  virtual bool AddReadRow(TSignal* row, TFileParse& reader);

  // The event under the cursor leaves the row so that the removal can be
  // undone, its parameters and attached objects handled (the default
  // deletes the event).
  virtual void RemoveEventForUndo(TSignal& row, TEventIterator& it);

  // --- Buses -----------------------------------------------------------------
  // The signal joins the bus's member list (its own list of containing
  // buses is the signal's business).
  virtual void AddSignalToBus(TBus* bus, TSignal* member);
  // The bus row repaints between two pixel columns, skipping `skip`.
  virtual void InvalidateBusRow(TBus* bus, TSignalObj* skip, int x0, int x1);

  // --- Display ---------------------------------------------------------------
  // Whether the display filters hide the name (kind 0 a row, 2 a parameter).
  virtual bool IsHiddenAfterFiltering(int kind, const char* name);
  // The label pane repaints.
  virtual void InvalidateLabelPane(bool erase);
  // The drawing window: the top pixel of a row, its client width, the x of
  // a time, and the invalidation of a rectangle.
  virtual int RowTopPixel(const TSignalObj* row);
  virtual int DrawClientWidth();
  virtual int TimeToPixels(double t);
  virtual void InvalidateDrawRect(const TRect& rect, bool erase);
  // The row's height in row units after its time markers and parameter
  // lanes were counted (the default: one unit).
  virtual int CalcRowSize(TSignalObj& row);
  // The active diagram window's differences cursor, restarted: true unless
  // it stands at its last difference.
  virtual bool DifferencesLeftInView();

  // --- Import and simulation -------------------------------------------------
  // Whether the active import signal filter leaves the row name out.
  virtual bool IsFilteredOut(const char* name);
  // The port flags of a design node of the built-in simulator.
  virtual bool NodeIsInputPort(const void* node);
  virtual bool NodeIsOutputPort(const void* node);
};

// The host in force (never null: the default one until another is set).
ISignalHost& GetSignalHost();
// Installs a host (null: the default one again) and answers the previous
// one (null when that was the default).  The host must outlive its
// installation.
ISignalHost* SetSignalHost(ISignalHost* host);
