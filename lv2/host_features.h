// The host's features as the descriptors receive them: a null-ended list of URI and data.
#pragma once

#include <lv2/core/lv2.h>

#include <cstring>

namespace tbx {

// The data of the feature named uri, or null when the host gave none (or no list at all).
inline const void* findFeature(const LV2_Feature* const* features, const char* uri) {
    if (features == nullptr) return nullptr;
    for (const LV2_Feature* const* f = features; *f != nullptr; ++f)
        if (std::strcmp((*f)->URI, uri) == 0) return (*f)->data;
    return nullptr;
}

} // namespace tbx
