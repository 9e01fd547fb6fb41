#include "shell/tamborix_synth.h"

#include <cstdint>

namespace tbx {
namespace {

constexpr uint8_t kStatusMask = 0xF0; // the low four bits are the MIDI channel
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kController = 0xB0;
constexpr uint8_t kSilenceController = 126;

// Every other playing voice of the group stops at the note's frame, also those this
// very note started on lower channels: of a layered group only the highest sounds.
void cutOffMuteGroup(TamborixSynth& synth, const Voice& started, int32_t group,
                     int32_t deltaFrames) {
    for (Voice& voice : synth.voices) {
        if (&voice == &started || !voice.active.load(std::memory_order_relaxed)) continue;
        if (voice.slot->muteGroup.load(std::memory_order_relaxed) != group) continue;
        voice.stopDelta.store(deltaFrames, std::memory_order_relaxed);
        voice.stopPending.store(true, std::memory_order_release);
    }
}

// One voice on every loaded channel whose root is the note, in channel order, taken
// from the search position on; stops when the pool has no free voice left.
void startVoices(TamborixSynth& synth, int32_t note, int32_t velocity, int32_t deltaFrames,
                 int32_t& position) {
    for (SampleSlot& slot : synth.slots) {
        // The generation is read before loaded, sequentially consistent like the
        // writer's bump: either this call sees the bump (and with it loaded cleared), or
        // the writer sees this call running and waits for its end before touching data.
        const uint32_t generation = slot.generation.load(std::memory_order_seq_cst);
        // Acquire: a slot seen loaded has its sample data complete.
        if (!slot.loaded.load(std::memory_order_acquire)) continue;
        const bool reverse = slot.rootRvs.load(std::memory_order_relaxed) == note;
        if (!reverse && slot.rootFwd.load(std::memory_order_relaxed) != note) continue;

        Voice& voice = synth.voices[position];
        voice.slot = &slot;
        voice.velocity = velocity;
        voice.reverse = reverse;
        // Reverse voices start on the last value of the last whole frame: for stereo
        // that frame's right value.
        const uint32_t last =
            slot.channelCount == 2 ? 2 * (slot.sampleCount / 2) - 1 : slot.sampleCount - 1;
        voice.position = reverse ? static_cast<int32_t>(last) : 0;
        voice.generation = generation;
        voice.startDelta = deltaFrames;
        // A cut-off scheduled for the voice's previous note does not carry over.
        voice.stopPending.store(false, std::memory_order_relaxed);
        voice.active.store(true, std::memory_order_relaxed);

        const int32_t group = slot.muteGroup.load(std::memory_order_relaxed);
        if (group != 0) cutOffMuteGroup(synth, voice, group, deltaFrames);

        synth.findFreeVoice(position);
        if (position >= kNumVoices) return;
    }
}

} // namespace

void TamborixSynth::clearVoices() {
    for (Voice& voice : voices)
        voice.active.store(false, std::memory_order_relaxed);
}

void TamborixSynth::findFreeVoice(int32_t& position) const {
    while (position < kNumVoices && voices[position].active.load(std::memory_order_relaxed))
        ++position;
}

void TamborixSynth::findActiveVoice(int32_t& position) const {
    while (position < kNumVoices && !voices[position].active.load(std::memory_order_relaxed))
        ++position;
}

int32_t TamborixSynth::processEvents(VstEvents* events) {
    const AudioCallScope call(audioEpoch);
    // Set once per list and only moved forward: with no free voice at or after it,
    // an event is skipped whatever it is, controller 126 included.
    int32_t position = 0;
    // The host declares as many pointers as it sends, more than the record's two.
    VstEvent* const* list = events->events;
    for (int32_t i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = list[i];
        if (event->type != kVstMidiType) continue;
        findFreeVoice(position);
        if (position >= kNumVoices) continue;

        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        const uint8_t status = static_cast<uint8_t>(midi->midiData[0]) & kStatusMask;
        const auto data1 = static_cast<uint8_t>(midi->midiData[1]);
        const auto data2 = static_cast<uint8_t>(midi->midiData[2]);
        if (status == kNoteOn) {
            // Velocity 0 is MIDI's other note-off; note-offs play no part.
            const int32_t velocity = data2 & 0x7F;
            if (velocity != 0)
                startVoices(*this, data1 & 0x7F, velocity, midi->deltaFrames, position);
        } else if (status == kController && data1 == kSilenceController) {
            clearVoices();
        }
    }
    return 1;
}

} // namespace tbx
