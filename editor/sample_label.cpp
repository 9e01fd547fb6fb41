#include "editor/sample_label.h"

namespace tbx {

std::string labelFromPath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string label = name.substr(0, name.find('.'));
    if (label.size() > 8) label = label.substr(0, 7) + "~";
    return label;
}

} // namespace tbx
