#include "graphics/clipband.h"

namespace {

// The line's y at the vertical edge e, truncated toward zero.
int YAt(const TPoint& p, const TPoint& q, int e) {
  long long dy = static_cast<long long>(q.y - p.y) * (e - p.x);
  return static_cast<int>(p.y + dy / (q.x - p.x));
}

}  // namespace

// The four steps run in this order, each on the ends as the steps before
// left them; a line wholly outside the band shrinks to a point on the nearer
// edge.
void ClipToBand(TPoint& p, TPoint& q, const TRect& clip) {
  if (clip.right - clip.left <= 0) return;
  const int L = clip.left, R = clip.right;
  if (p.x < L) {
    if (q.x != p.x) p.y = YAt(p, q, L);
    p.x = L;
  }
  if (q.x < L) {
    if (q.x != p.x) q.y = YAt(p, q, L);
    q.x = L;
  }
  if (p.x > R) {
    p.y = (q.x == p.x) ? q.y : YAt(p, q, R);
    p.x = R;
  }
  if (q.x > R) {
    if (q.x != p.x) q.y = YAt(p, q, R);
    q.x = R;
  }
}
