/*
 * Finds the host's path features and maps paths through them when state is saved or restored.
 * Without mapPath both directions return the path as given.
 */
#include "lv2/state_features.h"

#include <cstdlib>
#include <cstring>

namespace tbx {

StatePaths::StatePaths(const LV2_Feature* const* features) {
    if (features == nullptr) return;
    // The list ends with a null pointer; features of other kinds are passed over.
    for (const LV2_Feature* const* f = features; *f != nullptr; ++f) {
        if (std::strcmp((*f)->URI, LV2_STATE__mapPath) == 0)
            map_ = static_cast<const LV2_State_Map_Path*>((*f)->data);
        else if (std::strcmp((*f)->URI, LV2_STATE__freePath) == 0)
            free_ = static_cast<const LV2_State_Free_Path*>((*f)->data);
    }
}

std::string StatePaths::abstractPath(const std::string& absolute) const {
    if (map_ == nullptr) return absolute;
    return taken(map_->abstract_path(map_->handle, absolute.c_str()));
}

std::string StatePaths::absolutePath(const std::string& abstract) const {
    if (map_ == nullptr) return abstract;
    return taken(map_->absolute_path(map_->handle, abstract.c_str()));
}

std::string StatePaths::taken(char* mapped) const {
    // A mapping the host could not make becomes an empty path, and there is nothing to free.
    if (mapped == nullptr) return {};
    // Copied before the host's string is freed.
    std::string path(mapped);
    // The host allocated it; freePath frees it in the host's own heap where one is given.
    if (free_ != nullptr)
        free_->free_path(free_->handle, mapped);
    else
        std::free(mapped);
    return path;
}

} // namespace tbx
