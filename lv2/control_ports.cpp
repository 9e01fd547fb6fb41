#include "lv2/control_ports.h"

#include <bit>

namespace tbx {

bool ControlPorts::connect(uint32_t port, const void* data) {
    const int32_t parameter = lv2ParameterOfPort(port);
    if (parameter < 0) return false;
    ports_[parameter] = static_cast<const float*>(data);
    return true;
}

void ControlPorts::apply(ParameterModel& parameters) {
    const bool adopt = adoptNext_.exchange(false, std::memory_order_relaxed);
    for (uint32_t i = 0; i < kLv2ControlPorts; ++i) {
        if (ports_[i] == nullptr) continue;
        const float value = *ports_[i];
        const uint32_t bits = std::bit_cast<uint32_t>(value);
        if (known_[i] && bits == applied_[i]) continue;
        applied_[i] = bits;
        known_[i] = true;
        if (!adopt) parameters.setParameter(static_cast<int32_t>(i), value);
    }
}

} // namespace tbx
