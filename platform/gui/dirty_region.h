// The parts of the picture drawn since the last blit, as a few rectangles: drawing a
// lamp at the left and a fader at the right blits two small areas, not the span
// between them. Past its capacity it merges, so it never allocates.
#pragma once

#include "platform/gui/geometry.h"

#include <array>
#include <cstdint>

namespace tbx {

class DirtyRegion {
  public:
    static constexpr int32_t kCapacity = 16;

    void add(const CRect& area);
    void clear() { count_ = 0; }
    bool isEmpty() const { return count_ == 0; }
    int32_t size() const { return count_; }
    const CRect& operator[](int32_t i) const { return rects_[i]; }
    const CRect* begin() const { return rects_.data(); }
    const CRect* end() const { return rects_.data() + count_; }

  private:
    std::array<CRect, kCapacity> rects_{};
    int32_t count_ = 0;
};

} // namespace tbx
