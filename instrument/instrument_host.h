// What the instrument needs of the plug-in face that holds it: the host's side of a user's
// edits, the editor the face shows, and the host's MIDI. A face implements it, so the
// instrument knows nothing of any plug-in format.
#pragma once

#include <cstdint>

namespace tbx {

class InstrumentHost {
  public:
    // GUI thread (the editor); the instrument has stored value: the host is told of the
    // user's change
    virtual void parameterAutomated(int32_t index, float value) = 0;
    // GUI thread; a gesture on parameter index begins or ends; false when the host does
    // not know them
    virtual bool beginEdit(int32_t index) = 0;
    virtual bool endEdit(int32_t index) = 0;
    // any control thread, the one that changed the value; for the editor, when there is one
    virtual void parameterChanged(int32_t index, float value) = 0;
    // control; false while a program switches, so that no MIDI comes meanwhile
    virtual void wantMidi(bool wanted) = 0;

  protected:
    ~InstrumentHost() = default;
};

} // namespace tbx
