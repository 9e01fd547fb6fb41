// A host callback for synths built directly in tests: it answers the version query, as
// every host does, and nothing else.
#pragma once

#include "platform/vst/vst2_abi.h"

#include <cstdint>

namespace tbx::testing {

inline intptr_t TBX_VSTCALL quietHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

} // namespace tbx::testing
