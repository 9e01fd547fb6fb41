/*
 * Turns the files a user chose into a list of steps, one per channel, and carries them out one
 * call at a time. The first step() only plans; each later call takes the next entry, gets its
 * sound ready without the channel lock, then takes the lock to fill the slot and post the news.
 * Planning and filling gather failures by channel and notes for the whole job, which tell() shows
 * at the end. The stop flag is looked at on entry and again under the lock; once seen, it ends the
 * job for good and silences tell().
 */
#include "programs/load_job.h"

#include "programs/entry_id.h"
#include "programs/fxb_bank.h"
#include "programs/loader_report.h"
#include "programs/parameter_index.h"
#include "programs/plugin_identity.h"
#include "programs/sample_fetch.h"
#include "programs/sample_loader.h"
#include "programs/synth_program.h"
#include "samples/sample_dictionary.h"
#include "samples/sample_registry.h"
#include "samples/wav_load_error.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>

namespace tbx {
namespace {

constexpr float kLoudestVolume = 16.0f; // +24 dB, as a kit import writes at most

// Folds only A to Z, whatever the locale, so other bytes must match exactly. The length check has
// to come first, or the subtraction would step before the start of text.
bool endsWithNoCase(std::string_view text, std::string_view end) {
    if (text.size() < end.size()) return false;
    return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) {
                          const auto lower = [](char c) {
                              return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
                          };
                          return lower(a) == lower(b);
                      });
}

std::string listed(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += "\n" + line;
    return text;
}

// The Init program's values of one channel: what a channel a kit does not use takes.
void initValues(int32_t channel, float* values) {
    static const SynthProgram init;
    for (int32_t g = 0; g < kNumParamGroups; ++g) {
        const int32_t index = paramIndex(static_cast<ParamGroup>(g), channel);
        // Volume and pan are read from the program's float cells, the other groups from its
        // integer cells and widened.
        values[g] = g == kParamVolume || g == kParamPan ? init.floatCell(index)
                                                        : static_cast<float>(init.intCell(index));
    }
}

} // namespace

bool isKitFileName(std::string_view path) {
    for (const char* end : {".xml", ".h2drumkit", ".fxb", ".txt"})
        if (endsWithNoCase(path, end)) return true;
    return false;
}

LoadJob::LoadJob(LoadRequest request, SoundPreparer* preparer)
    : request_(std::move(request)), preparer_(preparer) {}

// Runs once, from the first step(). The first kit in the order chosen takes over the job, and each
// other file, sound or kit, is only named in a note. planned_ is set before the work, so a plan
// cut off by an exception is not started again on half-filled lists.
void LoadJob::plan() {
    planned_ = true;
    const auto kit = std::find_if(request_.files.begin(), request_.files.end(),
                                  [](const ChosenFile& file) { return isKitFileName(file.path); });
    if (kit == request_.files.end()) {
        planFiles();
    } else {
        std::vector<std::string> others;
        // Compared by address rather than by path, so a kit chosen twice is still listed once
        // among the files left out.
        for (const ChosenFile& file : request_.files)
            if (&file != &*kit) others.push_back(file.path);
        if (!others.empty())
            notes_.push_back("One kit loads at a time: " + kit->path + " was loaded, and " +
                             (others.size() == 1 ? std::string("this was")
                                                 : std::to_string(others.size()) + " files were") +
                             " not:" + listed(others));
        if (endsWithNoCase(kit->path, ".fxb"))
            planBank(kit->path);
        else
            planKit(kit->path);
    }
    // The total that the news counts up to, so this test must match the one in step(). A kit that
    // fills 10 of 48 channels makes 48 steps but a total of 10.
    for (const Step& step : steps_)
        if (step.kind == Kind::file || step.kind == Kind::kitChannel ||
            (step.kind == Kind::bankChannel && step.values[kParamSampleId] != -1.0f))
            ++loading_;
}

void LoadJob::planFiles() {
    // A first channel out of range moves to the nearest valid one. With 48 channels, a first
    // channel of 46 and four files, two go to 46 and 47 and the other two end up in past.
    const int32_t first = std::clamp(request_.firstChannel, 0, kNumChannels - 1);
    std::vector<std::string> past;
    for (std::size_t i = 0; i < request_.files.size(); ++i) {
        const int32_t channel = first + static_cast<int32_t>(i);
        if (channel >= kNumChannels) {
            past.push_back(request_.files[i].path);
            continue;
        }
        Step step;
        step.kind = Kind::file;
        step.channel = channel;
        step.source = request_.files[i].path;
        step.label = request_.files[i].label;
        steps_.push_back(std::move(step));
    }
    if (!past.empty())
        notes_.push_back(std::to_string(past.size()) + " of the " +
                         std::to_string(request_.files.size()) +
                         " files chosen were not loaded: they come after channel " +
                         std::to_string(kNumChannels) + ", the last." + listed(past));
}

void LoadJob::planKit(const std::string& path) {
    if (preparer_ == nullptr) {
        notes_.push_back(path + " was not loaded: this build of the plug-in reads no kits but "
                                "banks (.fxb) and no sound files but WAV.");
        return;
    }
    kit_ = preparer_->readKit(path);
    if (!kit_.read) {
        // Channel -1 marks a failure of the whole job, which tell() reports without a channel
        // number. No step has been added, so every channel stays as it is.
        failures_.push_back({-1, {kit_.failure}});
        return;
    }
    bool used[kNumChannels] = {};
    for (const PlannedKitChannel& planned : kit_.channels) {
        // The first entry for a channel wins; later ones and those out of range are dropped.
        // Together with the loop over unused channels below, this gives each channel exactly one
        // step.
        if (planned.channel < 0 || planned.channel >= kNumChannels || used[planned.channel])
            continue;
        used[planned.channel] = true;
        Step step;
        step.kind = Kind::kitChannel;
        step.channel = planned.channel;
        step.source = planned.source;
        step.sourceKey = planned.sourceKey;
        step.label = planned.label;
        // Sample and label id stay 0 in the step: fill() copies only the groups up to
        // kParamRootRvs for a kit and sets the two ids from what it loads.
        step.values[kParamVolume] = planned.volume;
        step.values[kParamPan] = planned.pan;
        step.values[kParamMuteGroup] = static_cast<float>(planned.muteGroup);
        step.values[kParamOutput] = static_cast<float>(planned.output);
        step.values[kParamRootFwd] = static_cast<float>(planned.rootFwd);
        step.values[kParamRootRvs] = static_cast<float>(planned.rootRvs);
        steps_.push_back(std::move(step));
    }
    for (int32_t c = 0; c < kNumChannels; ++c) {
        if (used[c]) continue;
        Step step;
        step.channel = c;
        initValues(c, step.values);
        steps_.push_back(std::move(step));
    }
    if (!kit_.leftOut.empty())
        notes_.push_back((kit_.name.empty() ? path : kit_.name) +
                         ": left out:" + listed(kit_.leftOut));
}

void LoadJob::planBank(const std::string& path) {
    // Each refusal comes before the first step is added, so a bank that is turned down changes no
    // channel.
    const auto refused = [&](const std::string& why) {
        failures_.push_back(
            {-1, {{kWavLoadErrorCaption, "Could not load bank:\n" + path + "\n" + why}}});
    };
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes;
    if (file) {
        file.seekg(0, std::ios::end);
        const std::streamoff size = file.tellg();
        // Checked before the buffer is sized; tellg() answers -1 when it fails.
        if (size < 0 || static_cast<uint64_t>(size) > kLargestBankFile)
            return refused("it is no bank file, or larger than any bank");
        file.seekg(0);
        bytes.resize(static_cast<std::size_t>(size));
        file.read(reinterpret_cast<char*>(bytes.data()), size);
    }
    // Catches both a file that did not open and a read that came up short, since either leaves the
    // stream in a failed state.
    if (!file) return refused("it cannot be read");
    ParameterBank bank;
    try {
        bank = decodeBank(bytes);
    } catch (const BankFileError& error) {
        return refused(std::string("it ") + error.what());
    }
    if (bank.pluginId != kPluginUniqueId)
        return refused("it is a bank of another plug-in (" + pluginIdText(bank.pluginId) + ")");
    const BankProgram& program = bank.programs.at(static_cast<std::size_t>(bank.currentProgram));
    // Must precede the loop below, which indexes the values without a bounds check.
    if (program.values.size() != static_cast<std::size_t>(kNumParams))
        return refused("its programs hold " + std::to_string(program.values.size()) +
                       " values, not " + std::to_string(kNumParams));
    for (int32_t c = 0; c < kNumChannels; ++c) {
        Step step;
        step.kind = Kind::bankChannel;
        step.channel = c;
        // The file's values lie group by group, a step's channel by channel: with 48 channels, the
        // pan (group 1) of channel 3 is value 1 x 48 + 3 = 51.
        for (int32_t g = 0; g < kNumParamGroups; ++g)
            step.values[g] = program.values[paramIndex(static_cast<ParamGroup>(g), c)];
        steps_.push_back(std::move(step));
    }
}

PreparedSound LoadJob::prepare(const Step& step) {
    // Without a preparer the source is read as it stands. Bank and empty steps have no source, and
    // fill() does not look at their sound.
    if (preparer_ == nullptr || (step.kind != Kind::file && step.kind != Kind::kitChannel)) {
        PreparedSound as;
        as.path = step.source;
        return as;
    }
    return preparer_->prepare(step.source, step.sourceKey, request_.rate);
}

// Gathers a channel's messages under one entry, in the order they came, so the report can head
// them with a single channel line.
void LoadJob::failed(int32_t channel, platform::ErrorMessage message) {
    const auto same = std::find_if(failures_.begin(), failures_.end(),
                                   [&](const ChannelMessages& c) { return c.channel == channel; });
    if (same != failures_.end())
        same->messages.push_back(std::move(message));
    else
        failures_.push_back({channel, {std::move(message)}});
}

bool LoadJob::step(SampleLoader& loader, std::span<SampleSlot, kNumChannels> slots,
                   const std::atomic<bool>& stop, LoadNewsSink& news) {
    if (stop.load(std::memory_order_relaxed)) stopped_ = true;
    if (stopped_) return false;
    if (!planned_) {
        plan();
        return next_ < steps_.size();
    }
    if (next_ >= steps_.size()) return false;
    // The reference stays valid because steps_ no longer grows once planned.
    const Step& step = steps_[next_++];
    const bool loads = step.kind == Kind::file || step.kind == Kind::kitChannel ||
                       (step.kind == Kind::bankChannel && step.values[kParamSampleId] != -1.0f);
    if (loads) news.working(step.channel, ++position_, loading_);
    // Converting may take seconds: no channel waits for it.
    const PreparedSound sound = prepare(step);

    const std::lock_guard lock(loader.channelLock());
    // Converting may have outlasted a stop, and nothing of this channel has been touched yet. The
    // relaxed read is enough: a thread that sets stop and then takes and releases this lock before
    // us has its write made visible by the mutex.
    if (stop.load(std::memory_order_relaxed)) {
        stopped_ = true;
        return false;
    }
    LoadedChannel done;
    done.channel = step.channel;
    fill(step, sound, slots[step.channel], loader, done);
    news.loaded(std::move(done));
    return next_ < steps_.size();
}

void LoadJob::fill(const Step& step, const PreparedSound& sound, SampleSlot& slot,
                   SampleLoader& loader, LoadedChannel& done) {
    // Taken once, before the slot changes, and handed to each markHeld() below, so a want that
    // comes in during the fill is not counted as seen.
    const uint32_t wantsSeen = loader.wantsSoFar(step.channel);
    const auto set = [&](ParamGroup group, float value) {
        // Only groups marked here are news: sample id (6) and label id (7) alone give 64 + 128 =
        // 192.
        done.groups |= 1u << group;
        done.values[group] = value;
    };
    const auto storeLabel = [&](const std::string& label) {
        // A failed store only adds a message; the id it gave back and the name are still passed
        // on.
        const DictionaryId stored = addEntry(EntryKind::kSampleLabel, label);
        if (stored.failure != DictionaryFailure::kNone)
            failed(step.channel, storeFailureMessage(EntryKind::kSampleLabel));
        set(kParamLabelId, static_cast<float>(stored.id));
        done.name = label;
    };

    if (step.kind == Kind::empty) {
        slot.releaseSample();
        loader.markHeld(step.channel, -1, wantsSeen);
        for (int32_t g = 0; g < kNumParamGroups; ++g)
            set(static_cast<ParamGroup>(g), step.values[g]);
        return;
    }
    if (step.kind == Kind::bankChannel) {
        const int32_t id = entryOf(static_cast<int32_t>(step.values[kParamSampleId]));
        StoreWait wait{std::chrono::steady_clock::now() + kLongestStoreWait};
        std::vector<platform::ErrorMessage> told;
        if (id == -1)
            slot.releaseSample();
        else if (!loadSampleOfId(slot, id, wait, told))
            for (platform::ErrorMessage& message : told)
                failed(step.channel, std::move(message));
        if (wait.lockedOut > 0) failed(step.channel, storeLockedOutMessage(wait.lockedOut));
        // Reached after a failed load too: the bank's id is still marked as held, and all its
        // values are still handed on.
        loader.markHeld(step.channel, id, wantsSeen);
        for (int32_t g = 0; g < kNumParamGroups; ++g)
            set(static_cast<ParamGroup>(g), step.values[g]);
        return;
    }

    // A sound file, of the chosen ones or of a kit.
    if (step.kind == Kind::kitChannel) {
        // Relies on these groups being numbered without a gap. They are set before the read, so a
        // channel whose sound fails still takes the kit's settings. The volume set below replaces
        // the one from this loop: 0.8 with a make-up gain of 2 becomes 1.6, while 10 with 2 is cut
        // from 20 to 16.
        for (int32_t g = kParamVolume; g <= kParamRootRvs; ++g)
            set(static_cast<ParamGroup>(g), step.values[g]);
        // A sound turned down to fit is turned up again at the mix, as the kit import does.
        set(kParamVolume,
            std::clamp(static_cast<float>(step.values[kParamVolume] * sound.makeUpGain), 0.0f,
                       kLoudestVolume));
    }
    // Starts as a failure so that an empty path, which means there is no file to read, takes the
    // branch below with the preparer's own message.
    int32_t read = kWavOtherFailure;
    if (!sound.path.empty()) read = slot.readWav(sound.path.c_str());
    if (read != kWavLoaded) {
        // The channel is empty now; a host that sets its id again loads it again.
        loader.markHeld(step.channel, -1, wantsSeen);
        failed(step.channel,
               sound.path.empty() ? sound.failure : wavLoadErrorMessage(read, sound.path.c_str()));
        // A kit replaces the channel, so its old ids must go. A chosen file that fails marks no
        // group, which leaves the channel's parameters alone.
        if (step.kind == Kind::kitChannel) {
            set(kParamSampleId, -1.0f);
            set(kParamLabelId, -1.0f);
        }
        return;
    }
    // Stores the path the slot was read from, not step.source, so that the id leads back to the
    // same file.
    const DictionaryId stored = addEntry(EntryKind::kSamplePath, sound.path);
    loader.markHeld(step.channel, stored.id, wantsSeen);
    if (stored.failure != DictionaryFailure::kNone)
        failed(step.channel, storeFailureMessage(EntryKind::kSamplePath));
    set(kParamSampleId, static_cast<float>(stored.id));
    // A chosen file names a channel that has no name; a kit names every channel it fills.
    if (step.kind == Kind::kitChannel || slot.labelId.load(std::memory_order_relaxed) == -1)
        storeLabel(step.label);
}

void LoadJob::tell(platform::EndableMessageBox& box) const {
    if (stopped_) return;
    try {
        // One file that failed alone is told as the reader tells it, a box a message.
        if (steps_.size() == 1 && notes_.empty() && failures_.size() == 1) {
            for (const platform::ErrorMessage& message : failures_[0].messages)
                box.show(message.caption.c_str(), message.text.c_str());
            return;
        }
        LoaderReport report;
        for (const ChannelMessages& failure : failures_) {
            if (failure.channel >= 0)
                report.add(failure.channel, failure.messages);
            else
                for (const platform::ErrorMessage& message : failure.messages)
                    report.addForPass(message);
        }
        for (const std::string& note : notes_)
            report.addForPass({kWavLoadErrorCaption, note});
        if (report.empty()) return;
        const platform::ErrorMessage message = report.box();
        box.show(message.caption.c_str(), message.text.c_str());
    } catch (...) {
        // No memory for the text: the channels are as loaded all the same.
    }
}

} // namespace tbx
