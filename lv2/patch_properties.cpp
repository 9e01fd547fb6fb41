/*
 * Keeps the text the host should know for each channel's sample path and name, and sends it
 * whenever it is owed. takeObject hands sets to the worker and marks gets as owed; finished work
 * comes back through apply, which decides by change count whether an answer replaces the stored
 * value; writeNotify then sends what is owed. The values, counts and owed flags have no lock, so
 * the calls that touch them must not overlap. In a block the order is takeObject, afterRender,
 * writeNotify, so an answer can go out in the block that received it.
 */
#include "lv2/patch_properties.h"

#include "instrument/drum_instrument.h"
#include "lv2/changed_properties.h"
#include "samples/sample_registry.h"

#include <lv2/atom/util.h>

#include <cstring>
#include <string>
#include <vector>

namespace tbx {
namespace {

// A text over 1023 bytes is stored as empty, not cut, since a shortened path could name another
// file.
void copyText(PatchValue& value, const std::string& text) {
    value.size = text.size() > kLongestPatchText ? 0 : static_cast<uint32_t>(text.size());
    std::memcpy(value.text, text.data(), value.size);
    value.text[value.size] = '\0';
}

} // namespace

PatchProperties::PatchProperties(DrumInstrument& instrument, const LV2_URID_Map& map,
                                 const Lv2Urids& urids, const LV2_Worker_Schedule* schedule,
                                 ChangedProperties& changed)
    : urids_(urids), uris_(map), changed_(changed), worker_(instrument, schedule, changed),
      values_(std::make_unique<PatchValue[]>(2 * kNumChannels)) {
    // The forge only maps through it.
    lv2_atom_forge_init(&forge_, const_cast<LV2_URID_Map*>(&map));
    readValues(instrument);
}

void PatchProperties::readValues(DrumInstrument& instrument) {
    std::vector<std::string> paths(kNumChannels), names(kNumChannels);
    for (int32_t c = 0; c < kNumChannels; ++c) {
        const SampleSlot& slot = instrument.engine.slots[c];
        const int32_t sampleId = slot.sampleId.load(std::memory_order_relaxed);
        if (sampleId != -1) paths[c] = lookupSamplePath(sampleId);
        const int32_t labelId = slot.labelId.load(std::memory_order_relaxed);
        if (labelId != -1) names[c] = lookupSampleLabel(labelId);
    }
    setValues(paths, names);
}

// values_ holds all samples first, then all names: channel 3's name is at kNumChannels + 3.
// Channels beyond the end of a span get an empty text.
void PatchProperties::setValues(std::span<const std::string> paths,
                                std::span<const std::string> names) {
    // Each slot gets the present count, so that answers worked out at an older one lose in apply.
    const uint32_t count = changed_.count();
    for (uint32_t& read : counts_)
        read = count;
    for (int32_t c = 0; c < kNumChannels; ++c) {
        const auto i = static_cast<size_t>(c);
        PatchValue& sample = values_[c];
        sample.property = PatchProperty::kSample;
        sample.channel = static_cast<int16_t>(c);
        copyText(sample, i < paths.size() ? paths[i] : std::string());
        PatchValue& name = values_[kNumChannels + c];
        name.property = PatchProperty::kName;
        name.channel = static_cast<int16_t>(c);
        copyText(name, i < names.size() ? names[i] : std::string());
    }
}

void PatchProperties::takeRestored(std::span<const std::string> paths,
                                   std::span<const std::string> names) {
    setValues(paths, names);
    oweAll();
}

void PatchProperties::oweAll() {
    for (auto& property : owed_)
        for (bool& owed : property)
            owed = true;
    // owing_ sums up the flags, so that a block with nothing owed need not scan them.
    owing_ = true;
}

// False leaves the event to the caller, which goes on to try it as MIDI.
bool PatchProperties::takeObject(const LV2_Atom& body) {
    const PatchRequest request = readPatchRequest(&body, urids_, uris_);
    switch (request.kind) {
    case PatchRequest::kNone: return false;
    case PatchRequest::kGetAll: oweAll(); return true;
    case PatchRequest::kGetOne: owe(request.value.property, request.value.channel); return true;
    case PatchRequest::kSet:
        // Too many in one block: the property keeps its value, and the host hears so.
        if (!worker_.collect(request.value)) owe(request.value.property, request.value.channel);
        return true;
    }
    return true;
}

void PatchProperties::afterRender() {
    // A refused set is owed, so the host hears the value that stands.
    worker_.schedule([this](const PatchValue& refused) { owe(refused.property, refused.channel); });
    PatchDone done;
    while (worker_.takeDone(done))
        apply(done);
    worker_.drained();
}

// Only an answer with changed set can replace the value; one without it just has the stored value
// sent again, which corrects a host that shows a refused text.
void PatchProperties::apply(const PatchDone& done) {
    const int32_t c = done.value.channel;
    if (c < 0 || c >= kNumChannels) return;
    const int slot = (done.value.property == PatchProperty::kSample ? 0 : kNumChannels) + c;
    if (done.changed) {
        // Counts differ in sign once they wrap; the difference says which is newer. A look-up
        // read at the same count as a request's answer read its own id after it, so it wins.
        const auto newer = static_cast<int32_t>(done.count - counts_[slot]);
        // With counts_ at 4294967295 and an answer at 1 the difference is 2, so the answer is
        // newer despite the wrap.
        if (newer > 0 || (newer == 0 && done.lookedUp)) {
            counts_[slot] = done.count;
            // A look-up that finds the text the host has already heard tells it nothing new.
            if (done.lookedUp && values_[slot].view() == done.value.view()) return;
            values_[slot] = done.value;
        } else if (done.lookedUp) {
            // An outdated look-up ends here without a notification, as it answers no request from
            // the host.
            return;
        }
        // A request's late answer still has the host hear the value that stands.
    }
    owe(done.value.property, c);
}

void PatchProperties::writeNotify(LV2_Atom_Sequence* notify) {
    // The host gave the buffer's capacity in its size.
    const uint32_t capacity = notify->atom.size + static_cast<uint32_t>(sizeof(LV2_Atom));
    lv2_atom_forge_set_buffer(&forge_, reinterpret_cast<uint8_t*>(notify), capacity);
    LV2_Atom_Forge_Frame sequence;
    if (lv2_atom_forge_sequence_head(&forge_, &sequence, 0) == 0) return;
    // Even with nothing to tell, the head stays written: the host reads the port after each run
    // and must find a valid, empty sequence.
    if (!owing_) {
        lv2_atom_forge_pop(&forge_, &sequence);
        return;
    }
    bool full = false;
    for (int p = 0; p < 2 && !full; ++p) {
        for (int32_t c = 0; c < kNumChannels && !full; ++c) {
            if (!owed_[p][c]) continue;
            const PatchValue& value = values_[p * kNumChannels + c];
            // A value that does not fit keeps its flag and ends both loops; those already sent are
            // cleared, so the next block goes on to the rest.
            full = !writePatchSet(forge_, urids_, uris_, value.property, c, value.view());
            if (!full) owed_[p][c] = false;
        }
    }
    owing_ = full; // what did not fit waits for the next block
    lv2_atom_forge_pop(&forge_, &sequence);
}

LV2_Worker_Status PatchProperties::work(LV2_Worker_Respond_Function respond,
                                        LV2_Worker_Respond_Handle handle, uint32_t size,
                                        const void* data) {
    if (size != sizeof(PatchValue)) return LV2_WORKER_ERR_UNKNOWN;
    PatchValue request;
    std::memcpy(&request, data, sizeof request);
    const PatchDone done = worker_.work(request);
    // The result travels back through respond and is applied in workResponse, in the audio
    // context, so this method leaves values_ alone.
    return respond(handle, sizeof done, &done);
}

LV2_Worker_Status PatchProperties::workResponse(uint32_t size, const void* data) {
    if (size != sizeof(PatchDone)) return LV2_WORKER_ERR_UNKNOWN;
    PatchDone done;
    std::memcpy(&done, data, sizeof done);
    apply(done);
    return LV2_WORKER_SUCCESS;
}

} // namespace tbx
