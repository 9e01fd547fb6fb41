// What a render will take, known before it starts: its length and its file's size, told
// when they are large, and refused when the output's file system has no room for them.
#pragma once

#include "tools/render/render_loop.h"
#include "tools/render/wav_output.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tbx::render {

struct RenderPlan {
    int64_t frames = 0;          // at least: the given length, or up to the song's end
    bool soundMayFollow = false; // without a length up to a minute of tail may come after
    uint64_t bytes = 0;          // of the file, for frames
};

// Past either, the plan is told before the render starts.
constexpr double kLongRenderSeconds = 600.0;
constexpr uint64_t kLargeRenderBytes = 1000000000u;

RenderPlan planRender(std::span<const MidiMessage> messages, const RenderSettings& settings,
                      int fileChannels, SampleFormat format);

// "OUTPUT: the render will last at least 24 h 0 min and take 121.9 GB", or empty for
// a render that is neither long nor large.
std::string planNotice(const RenderPlan& plan, const std::string& output, int sampleRate);

// InputError "OUTPUT: the render needs ... but its file system has ... free" when the plan
// does not fit freeBytes.
void checkRoom(const RenderPlan& plan, const std::string& output, int sampleRate,
               uint64_t freeBytes);

// The bytes an unprivileged writer may still put into the folder of target; none when
// the file system does not say.
std::optional<uint64_t> freeSpaceFor(const std::string& target);

} // namespace tbx::render
