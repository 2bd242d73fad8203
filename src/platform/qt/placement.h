#pragma once
// A window's placement in the form the settings file keeps it: show state,
// minimized and maximized positions and the rectangle of the normal
// (neither minimized nor maximized) window, left, top, right and bottom.
// For a top-level window the coordinates are the screen's; for an MDI child
// they are its MDI area's.  The rectangle is the client geometry, so a
// placement stored and applied again puts the window where it was, however
// thick the window manager's frame.
#include <cstdint>

class QWidget;

namespace kv {

inline constexpr unsigned SW_HIDE = 0;
inline constexpr unsigned SW_SHOWNORMAL = 1;
inline constexpr unsigned SW_SHOWMINIMIZED = 2;
inline constexpr unsigned SW_SHOWMAXIMIZED = 3;

struct TWindowPlacement {
  std::uint32_t flags = 0;
  std::uint32_t showCmd = SW_SHOWNORMAL;
  std::int32_t minX = -1, minY = -1;
  std::int32_t maxX = -1, maxY = -1;
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// The placement of the window now.  A minimized or maximized window gives
// the rectangle it had when it was last normal.
TWindowPlacement GetWindowPlacement(const QWidget& w);
// Puts the window at the normal rectangle (the show state is not applied).
void SetWindowPlacement(QWidget& w, const TWindowPlacement& p);
// Shows the window in the show state: normal, minimized or maximized.  The
// hidden state is not applied: a window stored while hidden would otherwise
// never come back on the screen.
void ShowWindowState(QWidget& w, unsigned showCmd);
// Moves a top-level window (a dialog) so that all of it, its title bar
// included, lies on the screen of the window it belongs to: anchor's, or
// the active window's when it has none.
void KeepOnScreen(QWidget& w, const QWidget* anchor = nullptr);
// Centres a top-level window over the window it belongs to, then keeps it
// on the screen.
void PlaceBeside(QWidget& w, const QWidget* anchor = nullptr);
// Windows whose normal rectangle the placement cannot read from Qt (MDI
// children) call this on every move and resize while they are normal.
void RememberNormalGeometry(QWidget& w);

}  // namespace kv
