// Which kernel set this CPU runs. Decided once, at run time: the plug-in is built
// for every x86-64 and must not assume more than SSE2.
#include "engine/mix_kernels.h"

namespace tbx {
namespace {

const MixKernels& chooseMixKernels() {
#if defined(__x86_64__)
    // Needed before the first query when this runs ahead of the library's constructors.
    __builtin_cpu_init();
    // The check includes the operating system's support for the wide registers.
    if (__builtin_cpu_supports("avx2")) return kAvx2MixKernels;
    return kSse2MixKernels;
#else
    return kScalarMixKernels;
#endif
}

} // namespace

const MixKernels& mixKernels() {
    static const MixKernels& chosen = chooseMixKernels();
    return chosen;
}

} // namespace tbx
