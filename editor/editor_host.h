// What the editor needs of the instrument behind it. The instrument implements it, so the
// editor knows nothing of any plug-in object.
#pragma once

#include "programs/load_job.h"
#include "programs/sample_fetch.h"
#include "samples/sample_dictionary.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tbx {

class EditorHost {
  public:
    // control; the current program's value of parameter index
    virtual float getParameter(int32_t index) = 0;
    // control; the label id channel's slot holds now (-1: none)
    virtual int32_t slotLabelId(int32_t channel) = 0;
    // GUI thread; the text of a label id. A store another program holds is waited for until
    // wait.until, the limit every look-up of one open or idle shares; past it the answer is
    // kLockedOut, counted in wait.lockedOut, with no message (showLabelsLockedOut tells it
    // once). Any other failure answers the empty text after its message.
    virtual DictionaryText lookupLabel(int32_t labelId, StoreWait& wait) = 0;
    // GUI thread; one message for the labels one open or idle could not read past its wait
    virtual void showLabelsLockedOut(int32_t unreadLabels) = 0;
    // GUI thread; the id of a label with exactly this text, stored when it is new; -1
    // when it could not be stored (after its message)
    virtual int32_t storeLabel(const std::string& text) = 0;
    // GUI thread; sets a parameter as the user's change and tells the host of it
    virtual void setParameterAutomated(int32_t index, float value) = 0;
    // GUI thread; a gesture on parameter index begins or ends (hosts that record touch
    // automation want to know); false when the host does not know them
    virtual bool beginEdit(int32_t index) = 0;
    virtual bool endEdit(int32_t index) = 0;
    // GUI thread; every voice stops at once
    virtual void silenceVoices() = 0;

    // Loads of chosen files and kits, run on the instrument's loader thread.
    // GUI thread; the extensions (lower case, no dot) of the sound files it converts; none
    // when it loads only the WAV files its reader takes, and of kits only banks
    virtual std::vector<std::string> soundFileExtensions() = 0;
    // GUI thread; starts loading a chooser's answer and returns at once; false while a load
    // runs (or none can)
    virtual bool startLoad(const LoadRequest& request) = 0;
    // GUI thread; what the load has done since the last call
    virtual void takeLoadNews(LoadNews* news) = 0;
    // GUI thread; the load ends: returns once it touches no channel any more, every channel
    // it touched in the news the next takeLoadNews gives
    virtual void stopLoad() = 0;
    // GUI thread; channel's sample plays once, alone, at the next audio block, as a note of
    // velocity 100 on that channel only; no parameter changes and the host is told nothing
    virtual void auditionChannel(int32_t channel) = 0;

  protected:
    ~EditorHost() = default;
};

} // namespace tbx
