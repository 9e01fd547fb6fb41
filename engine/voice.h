// One sounding instance of a channel's sample.
#pragma once

#include <atomic>
#include <cstdint>

namespace tbx {

class SampleSlot;

class Voice {
  public:
    Voice() = default;
    virtual ~Voice() = default;

    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // Written by the audio thread only, when a note-on takes the voice and while it plays.
    int32_t position = 0; // next 16-bit value to read
    SampleSlot* slot = nullptr;
    int32_t velocity = 0; // 1..127
    // Other threads clear it (suspend, sample loading, controller 126 on the audio thread).
    std::atomic<bool> active{false};
    bool reverse = false;
    int32_t startDelta = 0;
    // Scheduled by a program change from a host thread, or by a mute group: the offset
    // first, then the flag with a release store; the renderer reads the flag with acquire.
    std::atomic<int32_t> stopDelta{0};
    std::atomic<bool> stopPending{false};
    // The slot's data generation when the note started; audio thread only. Once the
    // slot's data is retired the voice no longer reads it.
    uint32_t generation = 0;
};

} // namespace tbx
