// What the editor needs of the instrument behind it. The shell implements it, so the
// editor knows nothing of the plug-in object.
#pragma once

#include <cstdint>
#include <string>

namespace tbx {

class EditorHost {
  public:
    // control; the current program's value of parameter index
    virtual float getParameter(int32_t index) = 0;
    // control; the label id channel's slot holds now (-1: none)
    virtual int32_t slotLabelId(int32_t channel) = 0;
    // GUI thread; the text of a label id, empty when there is none (after its message)
    virtual std::string lookupLabel(int32_t labelId) = 0;
    // GUI thread; sets a parameter as the user's change and tells the host of it
    virtual void setParameterAutomated(int32_t index, float value) = 0;

  protected:
    ~EditorHost() = default;
};

} // namespace tbx
