// One channel: its sample data and the settings the engine reads while it plays.
#pragma once

#include <atomic>
#include <cstdint>

namespace tbx {

class AudioEpoch;
struct SharedSampleBlock;

class SampleSlot {
  public:
    SampleSlot() = default;
    // control, not while audio may read the slot: lets go of the sample block
    virtual ~SampleSlot();

    SampleSlot(const SampleSlot&) = delete;
    SampleSlot& operator=(const SampleSlot&) = delete;

    // control: lets go of the block if the slot holds one (a block of its own is freed, a
    // shared one loses a reference); clears sampleDataOwned and loaded, leaves data pointer,
    // counts, settings and ids as they are
    void releaseSample();

    // control: reads a WAV file into the slot, or takes up the block of the same file that
    // another slot of any instance holds; false after a failure already shown to the user
    bool loadWav(const char* path);
    // control: as loadWav, silently: kWavLoaded, or the code of the step that failed
    // (wav_load_error.h); the caller tells the user
    int32_t readWav(const char* path);

    // control: takes the sample data away from the audio thread before it is freed or
    // rewritten: clears loaded, invalidates voices playing it, waits out the audio call
    // that may still read it.
    void retireSampleData();

    // Sample data: written on a control thread only while no voice reads the slot,
    // published to the audio thread by the release store of loaded.
    int16_t* sampleData = nullptr;
    uint32_t sampleCount = 0; // 16-bit values, frames x channelCount
    uint32_t channelCount = 0;
    // The slot holds sampleData: a block of its own, or a reference to sharedBlock's.
    bool sampleDataOwned = false;
    // control: the shared block of the file the slot read (shared_sample_blocks.h), or null.
    const SharedSampleBlock* sharedBlock = nullptr;

    // Settings: one relaxed word each; the audio thread sees the old or the new value.
    std::atomic<float> volume{1.0f};
    std::atomic<float> gainLeft{1.0f};
    std::atomic<float> gainRight{1.0f};
    std::atomic<int32_t> outputPair{0}; // 0..3
    std::atomic<int32_t> muteGroup{0};  // 0 none
    std::atomic<int32_t> rootFwd{60};
    std::atomic<int32_t> rootRvs{96};
    std::atomic<bool> loaded{false}; // release store when set, acquire load on the audio thread
    std::atomic<int32_t> labelId{-1};
    std::atomic<int32_t> sampleId{-1};

    // Bumped whenever the data is retired; a voice plays only the generation it started on.
    std::atomic<uint32_t> generation{0};
    // The audio calls of the synth that owns the slot; none for a free-standing slot.
    AudioEpoch* audioEpoch = nullptr;

  private:
    // control, after retireSampleData: frees the slot's own block or lets go of its reference
    void letGoOfBlock() noexcept;
};

} // namespace tbx
