#include "programs/parameter_model.h"

#include "programs/entry_id.h"
#include "programs/pan_law.h"
#include "programs/parameter_index.h"

#include <cmath>
#include <limits>

namespace tbx {
namespace {

struct WholeRange {
    float low;
    float high;
};

// The engine indexes with these values, so they are kept in range when stored. The
// bounds are applied to the float, before the conversion, so the conversion never
// sees a value the integer cannot hold.
WholeRange rangeOf(ParamGroup group) {
    // The largest float below 2^31.
    constexpr float kLargestId = 2147483520.0f;
    switch (group) {
    case kParamMuteGroup:
    case kParamOutput: return {0.0f, 3.0f};
    case kParamRootFwd:
    case kParamRootRvs: return {0.0f, 127.0f};
    default: return {-1.0f, kLargestId};
    }
}

// The largest whole number a float keeps exactly: a host counting ids one by one past it
// would skip some. Larger ids are still stored as they come.
constexpr int32_t kLargestExactId = 1 << 24;

std::atomic<int32_t>& slotFieldOf(SampleSlot& s, ParamGroup group) {
    switch (group) {
    case kParamMuteGroup: return s.muteGroup;
    case kParamOutput: return s.outputPair;
    case kParamRootFwd: return s.rootFwd;
    case kParamRootRvs: return s.rootRvs;
    case kParamSampleId: return s.sampleId;
    default: return s.labelId;
    }
}

} // namespace

void ParameterModel::setParameter(int32_t index, float value) {
    if (index < 0 || index >= kNumParams) return;
    SynthProgram& program = bank_.current();
    SampleSlot& s = slots_[paramChannelOf(index)];
    const ParamGroup group = paramGroupOf(index);

    if (group == kParamVolume || group == kParamPan) {
        // NaN or infinity would reach the host's mix through the gains: such a value changes
        // nothing. Finite values outside 0..1 are kept as they come.
        if (std::isfinite(value)) {
            program.setFloatCell(index, value);
            if (group == kParamVolume) {
                s.volume.store(value, std::memory_order_relaxed);
            } else {
                s.gainLeft.store(panGainLeft(value), std::memory_order_relaxed);
                s.gainRight.store(panGainRight(value), std::memory_order_relaxed);
            }
        }
    } else if (!std::isnan(value)) {
        const WholeRange range = rangeOf(group);
        const auto whole =
            static_cast<int32_t>(std::trunc(std::fmin(std::fmax(value, range.low), range.high)));
        program.setIntCell(index, whole);
        const bool isId = group == kParamSampleId || group == kParamLabelId;
        const int32_t held = isId ? entryOf(whole) : whole;
        slotFieldOf(s, group).store(held, std::memory_order_relaxed);
        if (group == kParamSampleId) loader_.want(paramChannelOf(index), held);
    }

    listener_.parameterChanged(index, value);
}

bool ParameterModel::getParameterShape(int32_t index, ParameterShape* shape) {
    if (index < 0 || index >= kNumParams) return false;
    const ParamGroup group = paramGroupOf(index);
    *shape = ParameterShape{};
    shape->channel = paramChannelOf(index);
    if (group == kParamVolume || group == kParamPan) return true;
    const WholeRange range = rangeOf(group);
    shape->wholeNumbers = true;
    shape->low = static_cast<int32_t>(range.low);
    shape->high = group == kParamSampleId || group == kParamLabelId
                      ? kLargestExactId
                      : static_cast<int32_t>(range.high);
    return true;
}

float ParameterModel::getParameter(int32_t index) const {
    if (index < 0 || index >= kNumParams) return 0.0f;
    const SynthProgram& program = bank_.current();
    if (paramGroupOf(index) <= kParamPan) return program.floatCell(index);
    return static_cast<float>(program.intCell(index));
}

} // namespace tbx
