#include "platform/gui/dirty_region.h"

namespace tbx {
namespace {

int64_t area(const CRect& r) { return static_cast<int64_t>(r.width()) * r.height(); }

} // namespace

void DirtyRegion::add(const CRect& a) {
    if (a.isEmpty()) return;
    for (int32_t i = 0; i < count_; ++i) {
        // Already covered, or overlapping: one rectangle does for both.
        if (rects_[i].intersection(a) == a) return;
        if (!rects_[i].intersection(a).isEmpty() || rects_[i].unite(a) == a) {
            rects_[i] = rects_[i].unite(a);
            return;
        }
    }
    if (count_ < kCapacity) {
        rects_[count_++] = a;
        return;
    }
    // Full: grow the rectangle that grows least.
    int32_t best = 0;
    int64_t bestGrowth = -1;
    for (int32_t i = 0; i < count_; ++i) {
        const int64_t growth = area(rects_[i].unite(a)) - area(rects_[i]);
        if (bestGrowth < 0 || growth < bestGrowth) {
            best = i;
            bestGrowth = growth;
        }
    }
    rects_[best] = rects_[best].unite(a);
}

} // namespace tbx
