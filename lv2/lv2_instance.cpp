#include "lv2/lv2_instance.h"

#include "lv2/port_layout.h"

#include <lv2/atom/util.h>

namespace tbx {

Lv2Instance::Lv2Instance(double sampleRate, const LV2_URID_Map& map) : map_(map), urids_(map) {
    if (!instrument.complete()) return;
    editorLink.make(instrument); // without it the instance still plays, with no UI
    instrument.setSampleRate(static_cast<float>(sampleRate));
    instrument.selectProgram(0);
    instrument.finishOpening();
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
        if (events_ != nullptr && midiWanted_.load(std::memory_order_relaxed)) {
            LV2_ATOM_SEQUENCE_FOREACH(events_, event) {
                if (event->body.type != urids_.midiEvent || event->body.size == 0) continue;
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
    if (notify_ != nullptr) {
        // The host gave the buffer's capacity in its size; an empty sequence goes back.
        notify_->atom.type = urids_.atomSequence;
        notify_->atom.size = sizeof(LV2_Atom_Sequence_Body);
        notify_->body.unit = 0;
        notify_->body.pad = 0;
    }
}

} // namespace tbx
