#include "platform/gui/resource_data.h"

#include <atomic>

namespace tbx {
namespace {

// Constant-initialised, so a source installed while the library is loaded is never
// overwritten by these pointers' own initialisation.
constinit std::atomic<ResourceData (*)(int32_t)> bitmapSource{nullptr};
constinit std::atomic<ResourceData (*)()> fontSource{nullptr};

} // namespace

void installResources(const ResourceSource& source) {
    // Release: a thread that finds a function also finds what it reads initialised.
    bitmapSource.store(source.bitmap, std::memory_order_release);
    fontSource.store(source.font, std::memory_order_release);
}

ResourceData bitmapResource(int32_t id) {
    const auto bitmap = bitmapSource.load(std::memory_order_acquire);
    return bitmap != nullptr ? bitmap(id) : ResourceData{};
}

ResourceData fontResource() {
    const auto font = fontSource.load(std::memory_order_acquire);
    return font != nullptr ? font() : ResourceData{};
}

} // namespace tbx
