// How the layers above hear of the values the channels take: every parameter call and
// every program switch tells each value it gives a channel. The instrument passes them on
// to its face's editor.
#pragma once

#include <cstdint>

namespace tbx {

class ParameterListener {
  public:
    // any control thread, the one that changed the value; host parameter calls may come
    // from the host's audio and automation threads too
    virtual void parameterChanged(int32_t index, float value) = 0;

  protected:
    ~ParameterListener() = default;
};

} // namespace tbx
