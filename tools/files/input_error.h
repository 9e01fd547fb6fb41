// The one kind of failure the render tool reports to its user: bad input, named
// with the file (and line) it came from. main turns it into a message and exit 2.
#pragma once

#include <stdexcept>
#include <string>

namespace tbx::files {

class InputError : public std::runtime_error {
  public:
    explicit InputError(const std::string& message) : std::runtime_error(message) {}
};

// "FILE: problem"
inline InputError fileError(const std::string& file, const std::string& problem) {
    return InputError(file + ": " + problem);
}

} // namespace tbx::files
