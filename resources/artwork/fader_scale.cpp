#include "resources/artwork/fader_scale.h"

#include "resources/editor_layout.h"

#include <cmath>

namespace tbx::artwork {

using namespace layout;

std::vector<FaderMark> faderMarks() {
    std::vector<FaderMark> marks;
    for (const int db : kFaderMarksDb) {
        // The handle's position is the cube root of the gain: 10^(dB / 20 / 3).
        const double position = std::pow(10.0, db / 60.0);
        marks.push_back({kFaderBottomRow - static_cast<int>(std::lround(position * kFaderTravel)),
                         std::to_string(-db)});
    }
    marks.push_back({kFaderBottomRow, "\u221E"}); // silence
    return marks;
}

} // namespace tbx::artwork
