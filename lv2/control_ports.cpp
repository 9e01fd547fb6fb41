/*
 * Turns control port values into setParameter calls, only for ports whose bits changed since they
 * were last applied. connect stores the pointer and leaves the first reading to apply, whose full
 * pass, applyAll, runs after new connections or a restore. Later blocks compare against what that
 * pass recorded.
 */
#include "lv2/control_ports.h"

#include <bit>
#include <cstring>

namespace tbx {

bool ControlPorts::connect(uint32_t port, const void* data) {
    const int32_t parameter = lv2ParameterOfPort(port);
    if (parameter < 0) return false;
    if (data == nullptr) {
        ports_[parameter] = &kUnconnected;
        known_[parameter] = false;
        return true;
    }
    ports_[parameter] = static_cast<const float*>(data);
    known_[parameter] = false;
    newlyConnected_ = true;
    return true;
}

void ControlPorts::apply(ParameterModel& parameters) {
    const bool adopt = adoptNext_.exchange(false, std::memory_order_relaxed);
    if (adopt || newlyConnected_) {
        applyAll(parameters, adopt);
        return;
    }
    if (contiguous_ && std::memcmp(ports_[0], applied_, sizeof applied_) == 0) return;
    for (uint32_t i = 0; i < kLv2ControlPorts; ++i) {
        const float value = *ports_[i];
        // Bits, not values: 0.0 becoming -0.0 is passed on, an unchanged NaN is not.
        const uint32_t bits = std::bit_cast<uint32_t>(value);
        if (bits == applied_[i]) continue;
        applied_[i] = bits;
        parameters.setParameter(static_cast<int32_t>(i), value);
    }
}

void ControlPorts::applyAll(ParameterModel& parameters, bool adopt) {
    newlyConnected_ = false;
    contiguous_ = true;
    for (uint32_t i = 1; i < kLv2ControlPorts && contiguous_; ++i)
        contiguous_ = ports_[i] == ports_[0] + i;
    for (uint32_t i = 0; i < kLv2ControlPorts; ++i) {
        const bool unconnected = ports_[i] == &kUnconnected;
        const float value = *ports_[i];
        const uint32_t bits = std::bit_cast<uint32_t>(value);
        // An unconnected port stays as it is, and is never applied.
        if (unconnected) {
            applied_[i] = bits;
            continue;
        }
        // An unknown port goes through even if its first value is 0.0, whose bits equal the
        // initial entry in applied_.
        if (known_[i] && bits == applied_[i]) continue;
        applied_[i] = bits;
        known_[i] = true;
        // Adopting only records: with the port at 0.3 and 0.7 restored, 0.7 stands until the host
        // moves the port.
        if (!adopt) parameters.setParameter(static_cast<int32_t>(i), value);
    }
}

} // namespace tbx
