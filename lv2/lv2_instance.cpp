#include "lv2/lv2_instance.h"

#include "lv2/port_layout.h"

#include <lv2/atom/util.h>

namespace tbx {

Lv2Instance::Lv2Instance(double sampleRate, const LV2_URID_Map& map,
                         const LV2_Worker_Schedule* schedule)
    : map_(map), urids_(map) {
    if (!instrument.complete()) return;
    editorLink.make(instrument); // without it the instance still plays, with no UI
    instrument.setSampleRate(static_cast<float>(sampleRate));
    instrument.selectProgram(0);
    instrument.finishOpening();
    patch = std::make_unique<PatchProperties>(instrument, map, urids_, schedule, changed_);
    complete_ = true;
}

Lv2Instance::~Lv2Instance() { editorLink.shutDown(); }

void Lv2Instance::connectPort(uint32_t port, void* data) {
    if (port == kLv2EventsPort) {
        events_ = static_cast<const LV2_Atom_Sequence*>(data);
    } else if (port == kLv2NotifyPort) {
        notify_ = static_cast<LV2_Atom_Sequence*>(data);
    } else if (port >= kLv2FirstOutputPort && port < kLv2FirstOutputPort + kNumOutputs) {
        outputs_[port - kLv2FirstOutputPort] = static_cast<float*>(data);
    } else {
        controls.connect(port, data);
    }
}

void Lv2Instance::run(uint32_t frames) {
    for (float* output : outputs_)
        if (output == nullptr) return; // a host must connect every port before it runs
    controls.apply(instrument.parameters);
    {
        EventBlock block = instrument.beginEvents();
        const bool midiWanted = midiWanted_.load(std::memory_order_relaxed);
        if (events_ != nullptr) {
            LV2_ATOM_SEQUENCE_FOREACH(events_, event) {
                if (patch->take(event->body)) continue;
                if (!midiWanted || event->body.type != urids_.midiEvent || event->body.size == 0)
                    continue;
                const auto* bytes = reinterpret_cast<const uint8_t*>(event + 1);
                const uint32_t size = event->body.size;
                // Frames outside the block are the host's mistake: they play at its edge.
                int64_t frame = event->time.frames;
                if (frame < 0) frame = 0;
                if (frame >= static_cast<int64_t>(frames) && frames > 0) frame = frames - 1;
                block.midiMessage(static_cast<int32_t>(frame), bytes[0], size > 1 ? bytes[1] : 0,
                                  size > 2 ? bytes[2] : 0);
            }
        }
    }
    instrument.renderReplacing(outputs_, static_cast<int32_t>(frames));
    // No audio call is open any more: a worker the host runs at once may load here.
    patch->afterRender();
    if (notify_ != nullptr) patch->writeNotify(notify_);
}

} // namespace tbx
