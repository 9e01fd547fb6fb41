// The control inputs as the instrument hears them: once a block, each port whose value the
// host changed is given to the parameters, so that the host's controls and the instrument's
// own changes (editor, programs, restored state) meet in one place.
#pragma once

#include "lv2/port_layout.h"
#include "programs/parameter_model.h"

#include <atomic>
#include <cstdint>

namespace tbx {

class ControlPorts {
  public:
    // audio or control, as the host connects: false for a port that is no control input
    bool connect(uint32_t port, const void* data);

    // audio, before the block's events: every connected port whose value differs from the one
    // last applied goes to parameters; a port's first value is applied whatever it is. Never
    // allocates, locks or waits.
    void apply(ParameterModel& parameters);

    // control, not during apply (a state restore): the values the ports hold at the next block
    // are taken as applied, so what the instrument holds now stays until the host changes a
    // port.
    void adoptNextValues() { adoptNext_.store(true, std::memory_order_relaxed); }

  private:
    // What a port left unconnected reads: it never changes, so it is never applied.
    static constexpr float kUnconnected = 0.0f;
    // The first pass over ports connected since the last one, and over adopted values.
    void applyAll(ParameterModel& parameters, bool adopt);

    // Every entry points somewhere, so the pass each block is one load and one compare a port.
    const float* ports_[kLv2ControlPorts];
    // Compared as bits: a port holding NaN is not given again every block.
    uint32_t applied_[kLv2ControlPorts] = {};
    bool known_[kLv2ControlPorts] = {};
    bool newlyConnected_ = false;
    // The host keeps the values side by side, as most do: one comparison of the whole block
    // of values tells whether any changed.
    bool contiguous_ = false;
    std::atomic<bool> adoptNext_{false};

  public:
    ControlPorts() {
        for (const float*& port : ports_)
            port = &kUnconnected;
    }
};

} // namespace tbx
