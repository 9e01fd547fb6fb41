/*
 * Turns a parameter index into the texts a host shows: long name, short label, unit and current
 * value. Index checks come first, so the group and channel worked out from an index pick valid
 * table rows and slots. Names and units come from the index alone, while the value text reads the
 * channel's slot, not the program that getParameter reads.
 */
#include "programs/note_names.h"
#include "programs/parameter_model.h"

#include "platform/text/number_text.h"
#include "programs/parameter_index.h"

#include <cstdio>

namespace tbx {
namespace {

// Hosts hand out longer buffers than the interface's eight bytes; our longest
// text, "root note fwd ch 48", needs 20.
constexpr std::size_t kParamTextSize = 32;

// The short label's room, terminator included.
constexpr std::size_t kShortLabelSize = 8;

// Passing the value through "%s" keeps a percent sign in it from being read as a format; the
// result is cut at 31 characters and always terminated.
void writeText(char* text, const char* value) { std::snprintf(text, kParamTextSize, "%s", value); }

} // namespace

void ParameterModel::getParameterName(int32_t index, char* text) {
    static const char* const kFormats[kNumParamGroups] = {
        "volume ch %d",        "pan ch %d",           "mute grp ch %d", "output ch %d",
        "root note fwd ch %d", "root note rvs ch %d", "internal",       "internal"};
    if (index < 0 || index >= kNumParams) {
        writeText(text, "");
        return;
    }
    const ParamGroup group = paramGroupOf(index);
    // The two id groups have no %d in their names, so they are copied as plain text. Index 100 is
    // group 2, channel 4, and gives "mute grp ch 5".
    if (group >= kParamSampleId)
        writeText(text, kFormats[group]);
    else
        std::snprintf(text, kParamTextSize, kFormats[group], paramChannelOf(index) + 1);
}

void ParameterModel::getParameterShortLabel(int32_t index, char* text) {
    static const char* const kShortNames[kNumParamGroups] = {"vol", "pan", "mute", "out",
                                                             "fwd", "rvs", "smp",  "lbl"};
    if (index < 0 || index >= kNumParams) {
        writeText(text, "");
        return;
    }
    // "mute 48" is the longest, seven characters.
    std::snprintf(text, kShortLabelSize, "%s %d", kShortNames[paramGroupOf(index)],
                  paramChannelOf(index) + 1);
}

void ParameterModel::getParameterLabel(int32_t index, char* label) {
    // Volume is group 0, so its indices are exactly the channel numbers 0..47.
    writeText(label, index >= 0 && index < kNumChannels ? "dB" : "");
}

void ParameterModel::getParameterDisplay(int32_t index, char* text) const {
    // Stays as the answer for a bad index, the id groups, an output pair outside 0..3 and a
    // negative root note.
    writeText(text, "non");
    if (index < 0 || index >= kNumParams) return;
    const SampleSlot& s = slots_[paramChannelOf(index)];

    switch (paramGroupOf(index)) {
    case kParamVolume: decibelText(s.volume.load(std::memory_order_relaxed), text); break;
    case kParamPan: {
        // The pan value lives in the program only; the display shows what the gains make.
        const float left = s.gainLeft.load(std::memory_order_relaxed);
        const float right = s.gainRight.load(std::memory_order_relaxed);
        // Gains of 1 on both sides mean the centre. Left 0.5 gives 0.25, right 0.5 gives 0.75; if
        // both are below 1, the right one decides.
        float position = 0.5f;
        if (left < 1.0f) position = 0.5f - (1.0f - left) * 0.5f;
        if (right < 1.0f) position = (1.0f - right + 1.0f) * 0.5f;
        decibelText(position, text);
        break;
    }
    case kParamMuteGroup: {
        static const char* const kGroups[4] = {"none", "m1", "m2", "m3"};
        const int32_t group = s.muteGroup.load(std::memory_order_relaxed);
        writeText(text, group >= 1 && group <= 3 ? kGroups[group] : "none");
        break;
    }
    case kParamOutput: {
        static const char* const kPairs[4] = {"master", "sub 1/2", "sub 3/4", "sub 5/6"};
        const int32_t pair = s.outputPair.load(std::memory_order_relaxed);
        if (pair >= 0 && pair <= 3) writeText(text, kPairs[pair]);
        break;
    }
    case kParamRootFwd:
    case kParamRootRvs: {
        const bool forward = paramGroupOf(index) == kParamRootFwd;
        const int32_t note = (forward ? s.rootFwd : s.rootRvs).load(std::memory_order_relaxed);
        // Note 60 gives name 0 and octave 60 / 12 - 2 = 3. A negative note would index before the
        // name table.
        if (note >= 0)
            std::snprintf(text, kParamTextSize, "%s%d", kNoteNames[note % 12], note / 12 - 2);
        break;
    }
    default: break;
    }
}

} // namespace tbx
