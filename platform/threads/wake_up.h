// A wake-up that one waiting thread takes and any thread gives, the host's audio thread
// included: giving never blocks, allocates or takes a lock.
#pragma once

#include <memory>

namespace tbx::platform {

class WakeUp {
  public:
    // control; throws std::system_error when the OS has none to give
    WakeUp();
    // control, once nobody waits any more
    ~WakeUp();

    WakeUp(const WakeUp&) = delete;
    WakeUp& operator=(const WakeUp&) = delete;

    // any thread: lets one wait return; wake-ups given while nobody waits are kept
    void give() noexcept;
    // control: returns once a wake-up was given, taking one
    void wait() noexcept;

  private:
    struct Os;
    std::unique_ptr<Os> os_;
};

} // namespace tbx::platform
