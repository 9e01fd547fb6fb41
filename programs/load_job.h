// What the editor's load button asks of the sample loader: the files a chooser answered go
// onto channels one after the other, or a kit replaces the channels, read, converted and
// loaded on the loader's thread while the host's GUI thread goes on. Each channel's slot is
// filled under the channel lock, and the loader is told what it holds; the values the
// editor is to set as parameters come back as news, channel by channel.
#pragma once

#include "engine/capacities.h"
#include "platform/dialogs/message_box.h"
#include "programs/sound_preparer.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tbx {

class SampleLoader;
class SampleSlot;

// One path of the chooser's answer.
struct ChosenFile {
    std::string path;
    std::string label; // what names a channel that has no name, when it is a sound file
};

struct LoadRequest {
    std::vector<ChosenFile> files; // in the order chosen
    int32_t firstChannel = 0;      // where the first sound file goes
    int32_t rate = 44100;          // the host's: what a file is converted to
};

// What the loader did to one channel: the values its parameters are to take.
struct LoadedChannel {
    int32_t channel = 0;
    uint32_t groups = 0; // bit g: values[g] is the value of the channel's parameter group g
    float values[kNumParamGroups] = {};
    std::string name; // the name field's text when the label id is set
};

struct LoadNews {
    std::vector<LoadedChannel> done; // in the order loaded
    int32_t workingOn = -1;          // the channel being loaded, -1 when none
    int32_t position = 0;            // it is the position-th of total
    int32_t total = 0;
    bool finished = false; // nothing more comes
};

// Whether a chosen path names a kit, by its name in any case: *.xml (drumkit.xml),
// *.h2drumkit, *.fxb, *.txt.
bool isKitFileName(std::string_view path);

// Where a job's news goes: the loader keeps it for the editor's next idle.
class LoadNewsSink {
  public:
    // loader thread: channel is being loaded, the position-th of total
    virtual void working(int32_t channel, int32_t position, int32_t total) = 0;
    // loader thread, holding the channel lock: what the channel now holds
    virtual void loaded(LoadedChannel channel) = 0;

  protected:
    ~LoadNewsSink() = default;
};

class LoadJob {
  public:
    // control; preparer may be null: files load as they are, and of kits only banks
    LoadJob(LoadRequest request, SoundPreparer* preparer);

    // loader thread: the next channel, its slot filled under loader's channel lock, with its
    // news posted under that lock too, so that whoever takes the lock after setting stop
    // finds every channel touched in the news. False once nothing is left or stop is set.
    bool step(SampleLoader& loader, std::span<SampleSlot, kNumChannels> slots,
              const std::atomic<bool>& stop, LoadNewsSink& news);

    // loader thread, after the last step: what failed or was left out, in one box (a box
    // of the reader's own for a single file), nothing when stopped
    void tell(platform::EndableMessageBox& box) const;

  private:
    enum class Kind { file, kitChannel, bankChannel, empty };
    struct Step {
        Kind kind = Kind::empty;
        int32_t channel = 0;
        std::string source;
        std::string sourceKey;
        std::string label;
        float values[kNumParamGroups] = {};
    };
    struct ChannelMessages {
        int32_t channel = 0;
        std::vector<platform::ErrorMessage> messages;
    };

    void plan();
    void planFiles();
    void planKit(const std::string& path);
    void planBank(const std::string& path);
    // Outside the lock: what a file step is to read, converted when it must be.
    PreparedSound prepare(const Step& step);
    // Under the channel lock: the slot filled, and what it now holds into done.
    void fill(const Step& step, const PreparedSound& sound, SampleSlot& slot, SampleLoader& loader,
              LoadedChannel& done);
    void failed(int32_t channel, platform::ErrorMessage message);

    LoadRequest request_;
    SoundPreparer* preparer_;
    bool planned_ = false;
    bool stopped_ = false;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int32_t loading_ = 0; // the steps that load a sample
    int32_t position_ = 0;
    PlannedKit kit_; // kept while its steps read its sources
    std::vector<ChannelMessages> failures_;
    std::vector<std::string> notes_; // what was not loaded, for the whole job
};

} // namespace tbx
