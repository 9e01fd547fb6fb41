// Which kernel sets this CPU runs. Decided once, at run time: the plug-in is built
// for every x86-64 and must not assume more than SSE2.
#include "engine/mix_kernels.h"

#include <array>
#include <atomic>
#include <cstddef>

namespace tbx {
namespace {

struct Runnable {
    std::array<const MixKernels*, 4> sets{};
    std::size_t count = 0;

    void add(const MixKernels& kernels) { sets[count++] = &kernels; }
};

Runnable findRunnable() {
    Runnable runnable;
    runnable.add(kScalarMixKernels);
#if defined(__x86_64__)
    // Needed before the first query when this runs ahead of the library's constructors.
    __builtin_cpu_init();
    runnable.add(kSse2MixKernels);
    // Each check includes the operating system's support for the wide registers.
    if (__builtin_cpu_supports("avx2")) runnable.add(kAvx2MixKernels);
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl"))
        runnable.add(kAvx512MixKernels);
#endif
    return runnable;
}

const Runnable& runnable() {
    static const Runnable found = findRunnable();
    return found;
}

std::atomic<const MixKernels*> chosen{nullptr};

} // namespace

std::span<const MixKernels* const> runnableMixKernels() {
    const Runnable& r = runnable();
    return {r.sets.data(), r.count};
}

const MixKernels& mixKernels() {
    if (const MixKernels* kernels = chosen.load(std::memory_order_acquire)) return *kernels;
    return *runnableMixKernels().back();
}

void chooseMixKernels(const MixKernels* kernels) {
    chosen.store(kernels, std::memory_order_release);
}

} // namespace tbx
