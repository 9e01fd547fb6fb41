/*
 * Checks every parameter value of every program in a Tamborix bank, not just the current program,
 * and throws at the first one out of range. checkBankValues walks the flat value list and finds
 * each value's group, valueProblem applies that group's rule, and the message adds program and
 * channel. Other banks pass unchecked, as the rules fit only this parameter layout.
 */
#include "tools/render/bank_values.h"

#include "programs/parameter_index.h"
#include "tools/files/input_error.h"
#include "tools/render/bank_samples.h"
#include "tools/render/channel_ranges.h"

#include <cmath>
#include <cstdio>

namespace tbx::render {
namespace {

// The problem with one value of a group, or empty when it is in range.
std::string valueProblem(ParamGroup group, float value) {
    char number[32];
    std::snprintf(number, sizeof number, "%g", static_cast<double>(value));
    const std::string v = number;
    auto whole = [&](const char* name, float low, float high) -> std::string {
        // Written as the condition for a good value, so NaN, which fails every comparison, is
        // reported. 3 passes and 2.5 doesn't, as trunc gives 2.
        if (value >= low && value <= high && std::trunc(value) == value) return {};
        // The brackets make the first addition one with a std::string; two plain character
        // pointers can't be added.
        return name + (" " + v) + " is not a whole number from " + std::to_string(int(low)) +
               " to " + std::to_string(int(high));
    };
    switch (group) {
    case kParamVolume:
        if (value >= 0.0f && value <= kLoudestVolume) return {};
        return "volume " + v + " is not a gain from 0 to 16 (+24 dB)";
    case kParamPan:
        if (value >= 0.0f && value <= 1.0f) return {};
        return "pan " + v + " is not a number from 0 to 1";
    case kParamMuteGroup: return whole("mute group", 0, kLastMuteGroup);
    case kParamOutput: return whole("output pair", 0, kLastOutputPair);
    case kParamRootFwd: return whole("forward note", 0, kLastNote);
    case kParamRootRvs: return whole("reverse note", 0, kLastNote);
    case kParamSampleId:
        // -1, 0 and 7 pass; -2 is too low and -0.5 is not whole. No upper bound is tested here.
        if (value >= -1.0f && std::trunc(value) == value) return {};
        return "sample id " + v + " is neither -1 (none) nor an id";
    case kParamLabelId:
        if (value >= -1.0f && std::trunc(value) == value) return {};
        return "label id " + v + " is neither -1 (none) nor an id";
    }
    // A group without a case above has no rule and is accepted, so a new group needs its own case
    // to be checked.
    return {};
}

} // namespace

void checkBankValues(const ParameterBank& bank) {
    if (!isTamborixBank(bank)) return;
    for (std::size_t p = 0; p < bank.programs.size(); ++p) {
        const std::vector<float>& values = bank.programs[p].values;
        // i counts through all channels and groups; paramGroupOf and paramChannelOf split it
        // again. Programs and channels count from 0 here and from 1 in the message.
        for (int32_t i = 0; i < kNumParams; ++i) {
            const std::string problem =
                valueProblem(paramGroupOf(i), values[static_cast<std::size_t>(i)]);
            if (!problem.empty())
                throw files::InputError("program " + std::to_string(p + 1) + ", channel " +
                                        std::to_string(paramChannelOf(i) + 1) + ": " + problem);
        }
    }
}

} // namespace tbx::render
