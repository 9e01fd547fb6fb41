// An editor opened offscreen over a stand-in for the instrument: parameter values,
// the slots' label ids and the registry's labels are the test's to set.
#pragma once

#include "editor/tbx_editor.h"
#include "platform/dialogs/file_chooser.h"
#include "programs/parameter_index.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tbx::testing {

// Plays the instrument's side of the editor, and the file dialog's, from plain members: a test
// sets the answers beforehand and afterwards reads what the editor asked for. EditorTest builds
// the editor on the synth and then sets echo, so a value the editor automates comes back to it
// through setParameter. A load goes from startLoad into queued, and takeLoadNews drains that queue
// until it is empty. The input helpers send an event to the frame and idle at once, so they need
// an open window.
class StandInSynth : public EditorHost {
  public:
    // Groups not set here stay 0. Both root keys move with the channel, so channel 9 holds 45 and
    // 93 and a test can tell which channel a control shows.
    StandInSynth() {
        for (int32_t c = 0; c < kNumChannels; ++c) {
            values[paramIndex(kParamVolume, c)] = 1.0f;
            values[paramIndex(kParamPan, c)] = 0.5f;
            values[paramIndex(kParamRootFwd, c)] = 36.0f + c;
            values[paramIndex(kParamRootRvs, c)] = 84.0f + c;
            values[paramIndex(kParamSampleId, c)] = -1.0f;
            values[paramIndex(kParamLabelId, c)] = -1.0f;
        }
    }

    float getParameter(int32_t index) override { return values[index]; }
    int32_t slotLabelId(int32_t channel) override { return slotLabels[channel]; }
    // Each call is noted before it is answered, refused ones included. A held store wins over the
    // map: a known label is refused too, and the refusal is counted in the caller's own wait.
    DictionaryText lookupLabel(int32_t labelId, StoreWait& wait) override {
        lookups.push_back({labelId, wait.until});
        if (storeHeld) {
            ++wait.lockedOut;
            return {{}, DictionaryFailure::kLockedOut};
        }
        auto it = labels.find(labelId);
        if (it == labels.end()) return {{}, DictionaryFailure::kValueNotRead};
        return {it->second, DictionaryFailure::kNone};
    }
    void showLabelsLockedOut(int32_t unreadLabels) override {
        calls.push_back("locked out " + std::to_string(unreadLabels));
    }
    // Equal texts share one id. A new text gets one more than the highest id, which the ordered
    // map keeps last: with ids 3 and 9 stored the next is 10.
    int32_t storeLabel(const std::string& text) override {
        for (const auto& [id, label] : labels)
            if (label == text) return id;
        const int32_t id = labels.empty() ? 1 : labels.rbegin()->first + 1;
        labels[id] = text;
        return id;
    }
    void setParameterAutomated(int32_t index, float value) override {
        // Stored before the echo, so an editor that reads the parameter back while handling it
        // finds the new value.
        values[index] = value;
        automated.emplace_back(index, value);
        calls.push_back("set " + std::to_string(index));
        // The synth echoes every value it stores into its editor.
        if (echo != nullptr) echo->setParameter(index, value);
    }
    bool beginEdit(int32_t index) override {
        calls.push_back("begin " + std::to_string(index));
        return true;
    }
    bool endEdit(int32_t index) override {
        calls.push_back("end " + std::to_string(index));
        return true;
    }
    void silenceVoices() override { calls.push_back("silence"); }
    std::vector<std::string> soundFileExtensions() override { return {"wav", "flac"}; }
    // Loads every file at once, as the loader would, and hands the news out newsPerTake
    // channels a take (all at once when 0), the channel after them said to be in work.
    bool startLoad(const LoadRequest& request) override {
        // A refused request is not recorded. The flag falls with the take that finishes the load,
        // or with stopLoad.
        if (loadRunning) return false;
        requestsMade.push_back(request);
        int32_t channel = request.firstChannel;
        for (const ChosenFile& file : request.files) {
            // Files beyond the last channel are dropped: three files from channel 46 fill 46 and
            // 47, and total becomes 2.
            if (channel >= kNumChannels) break;
            calls.push_back("load " + std::to_string(channel) + " " + file.path);
            LoadedChannel done;
            done.channel = channel++;
            // A path with this word in it fails to load: its channel is still queued and counted,
            // but gets no sample id and no label.
            if (file.path.find("broken") == std::string::npos) {
                // Ids run 100, 101 and so on with the number of known paths. A path seen before
                // takes its old id from the loop below, so loading a file twice gives one id.
                int32_t id = static_cast<int32_t>(paths.size()) + 100;
                for (const auto& [known, path] : paths)
                    if (path == file.path) id = known;
                paths[id] = file.path;
                done.groups |= 1u << kParamSampleId;
                done.values[kParamSampleId] = static_cast<float>(id);
                // A slot that has a label keeps it. Only the news carries the new ids: startLoad
                // leaves values and slotLabels as they were.
                if (slotLabels[done.channel] == -1) {
                    done.groups |= 1u << kParamLabelId;
                    done.values[kParamLabelId] = static_cast<float>(storeLabel(file.label));
                    done.name = file.label;
                }
            }
            queued.push_back(std::move(done));
        }
        total = static_cast<int32_t>(queued.size());
        position = 0;
        loadRunning = true;
        return true;
    }
    void takeLoadNews(LoadNews* news) override {
        ++takes;
        // With three channels queued and newsPerTake 2, the first take hands out two, names the
        // third as in work and reports position 3 of 3; the second hands out the last and finishes
        // with workingOn at -1.
        std::size_t count = newsPerTake == 0 ? queued.size() : std::min(newsPerTake, queued.size());
        if (holdNews) count = 0;
        for (std::size_t i = 0; i < count; ++i) {
            news->done.push_back(queued.front());
            queued.erase(queued.begin());
            ++position;
        }
        news->finished = queued.empty() && !holdNews;
        news->workingOn = queued.empty() ? -1 : queued.front().channel;
        news->position = position + 1;
        news->total = total;
        if (news->finished) loadRunning = false;
    }
    void stopLoad() override {
        // The channels not handed out yet were not loaded yet.
        calls.push_back("stop");
        queued.clear();
        // The hold ends with the load, or the next one would hand out nothing.
        holdNews = false;
        loadRunning = false;
    }
    void auditionChannel(int32_t channel) override {
        calls.push_back("hear " + std::to_string(channel));
    }

    std::vector<LoadRequest> requestsMade;
    std::vector<LoadedChannel> queued; // loaded, not yet taken
    std::size_t newsPerTake = 0;
    bool holdNews = false; // the loader is in its first file
    bool loadRunning = false;
    int32_t total = 0;
    int32_t position = 0;
    int takes = 0;
    float values[kNumParams] = {};
    // Written out because an empty initializer would give 0, which startLoad takes for a slot with
    // a label.
    int32_t slotLabels[kNumChannels] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::map<int32_t, std::string> labels;
    bool storeHeld = false; // every label look-up is kept out
    struct Lookup {
        int32_t labelId;
        std::chrono::steady_clock::time_point until;
    };
    std::vector<Lookup> lookups;
    std::map<int32_t, std::string> paths;
    std::vector<std::pair<int32_t, float>> automated;
    // "begin 5", "set 5", "end 5", "silence", "load 3 PATH", "stop", "locked out 2", "hear 7"
    std::vector<std::string> calls;
    GUIEditor* echo = nullptr;
};

// A file chooser that answers what the test tells it, at the first poll after start.
class StandInChooser : public platform::FileChooser {
  public:
    bool start(const platform::FileRequest& request) override {
        requests.push_back(request);
        if (!installed) return false;
        running = true;
        return true;
    }
    // The poll that gives the answer also ends the run, so a further poll fails until start is
    // called again; the same holds after cancel. When both are set, answers goes before answer.
    Status poll(std::vector<std::string>* paths) override {
        if (!running) return Status::kFailed;
        if (waiting) return Status::kRunning;
        running = false;
        if (!answers.empty()) {
            *paths = answers;
            return Status::kChosen;
        }
        if (answer.empty()) return Status::kCancelled;
        *paths = {answer};
        return Status::kChosen;
    }
    void cancel() override { running = false; }
    bool isRunning() const override { return running; }

    bool installed = true;
    bool waiting = false; // the user has not answered yet
    bool running = false;
    std::string answer;               // empty: cancelled
    std::vector<std::string> answers; // several chosen, when not empty
    std::vector<platform::FileRequest> requests;
};

struct EditorTest : ::testing::Test {
    // The editor is given the synth, so synth must stay declared before owned_: members are built
    // in that order.
    EditorTest() : owned_(std::make_unique<TBXEditor>(synth)), editor(owned_.get()) {
        editor->setOffscreen(true);
        synth.echo = editor;
    }

    // A failed open returns false without idling, so callers assert on it before they touch the
    // frame or a control.
    bool openAndIdle() {
        if (!editor->open(nullptr)) return false;
        editor->idle();
        return true;
    }

    // The user's hand, at window pixels; each ends with the idle that shows it.
    void send(InputEvent event) {
        frame()->handleEvent(event);
        editor->idle();
    }
    void press(int32_t x, int32_t y, int32_t buttons = kLButton) {
        InputEvent e;
        e.where = {x, y};
        e.buttons = buttons;
        send(e);
    }
    void dragTo(int32_t x, int32_t y, int32_t buttons = kLButton) {
        InputEvent e;
        e.kind = InputEvent::Kind::kMove;
        e.where = {x, y};
        e.buttons = buttons;
        send(e);
    }
    void release(int32_t x, int32_t y) {
        InputEvent e;
        e.kind = InputEvent::Kind::kRelease;
        e.where = {x, y};
        send(e);
    }
    void click(int32_t x, int32_t y, int32_t buttons = kLButton) {
        press(x, y, buttons);
        release(x, y);
    }
    // Aims at the centre, but the event goes to the frame with only a point: a view lying above
    // this one there gets the click instead.
    void clickOn(CView* view, int32_t buttons = kLButton) {
        const CRect r = view->getViewSize();
        click((r.left + r.right) / 2, (r.top + r.bottom) / 2, buttons);
    }
    void type(const std::string& text) {
        for (char c : text) {
            InputEvent e;
            e.kind = InputEvent::Kind::kKeyDown;
            e.key.character = static_cast<unsigned char>(c);
            send(e);
        }
    }
    void key(VirtualKey k) {
        InputEvent e;
        e.kind = InputEvent::Kind::kKeyDown;
        e.key.key = k;
        send(e);
    }
    // The chooser the load button uses, owned by the editor.
    StandInChooser* standInChooser() {
        auto chooser = std::make_unique<StandInChooser>();
        StandInChooser* raw = chooser.get();
        editor->setFileChooser(std::move(chooser));
        return raw;
    }
    CFrame* frame() const { return editor->getFrame(); }
    uint32_t pixel(int32_t x, int32_t y) const { return frame()->pixels().pixel(x, y); }

    StandInSynth synth;
    std::unique_ptr<TBXEditor> owned_; // goes before the stand-in it calls
    TBXEditor* editor;
};

} // namespace tbx::testing
