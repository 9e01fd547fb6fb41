// The built plug-in's editor under a host that calls the plug-in back from inside the
// editor's gesture calls (begin edit, automate, end edit), as a host that pumps its own
// window events there does: it closes the editor, closes and opens it again, idles it or
// switches programs. The user's gesture runs on in the window all the while; nothing of
// the editor may be used after it was freed (AddressSanitizer watches in CI), every
// gesture the host heard begin also ends once, and the window is where the host left it.
#include "tests/platform/gui_x11/xtest_pointer.h"
#include "tests/platform/gui_x11/xvfb_fixture.h"
#include "tests/support/tamborix_host.h"

#include <X11/extensions/XTest.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

using namespace tbx;

enum class Reentry { kClose, kReopen, kIdle, kProgram };

// A host of the test's own: the plug-in's calls are recorded, and the first call of one
// opcode runs the host's action before it is answered.
class ReenteringHost {
  public:
    ReenteringHost() {
        current_ = this;
        if (auto library = tbx::testing::tamborixLibrary())
            effect_ = library->entry()(&ReenteringHost::callback);
    }
    ~ReenteringHost() {
        if (effect_ != nullptr) dispatch(effClose);
        current_ = nullptr;
    }
    ReenteringHost(const ReenteringHost&) = delete;
    ReenteringHost& operator=(const ReenteringHost&) = delete;

    AEffect* effect() const { return effect_; }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) {
        return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
    }
    void onFirst(int32_t opcode, std::function<void()> action) {
        trigger_ = opcode;
        action_ = std::move(action);
    }
    bool reentered() const { return trigger_ != -1 && !action_; }
    // How often each parameter's gesture began and ended.
    std::map<int32_t, std::pair<int, int>> gestures() const {
        std::map<int32_t, std::pair<int, int>> counts;
        for (const auto& [opcode, index] : calls_) {
            if (opcode == audioMasterBeginEdit) ++counts[index].first;
            if (opcode == audioMasterEndEdit) ++counts[index].second;
        }
        return counts;
    }
    int count(int32_t opcode) const {
        int n = 0;
        for (const auto& call : calls_)
            n += call.first == opcode;
        return n;
    }

  private:
    static intptr_t TBX_VSTCALL callback(AEffect*, int32_t opcode, int32_t index, intptr_t, void*,
                                         float) {
        ReenteringHost* self = current_;
        if (self != nullptr) {
            self->calls_.emplace_back(opcode, index);
            if (opcode == self->trigger_ && self->action_) {
                const std::function<void()> action = std::move(self->action_);
                self->action_ = nullptr;
                action();
            }
        }
        return opcode == audioMasterVersion ? 2400 : 0;
    }

    static inline ReenteringHost* current_ = nullptr;
    AEffect* effect_ = nullptr;
    std::vector<std::pair<int32_t, int32_t>> calls_; // opcode, index
    int32_t trigger_ = -1;
    std::function<void()> action_;
};

struct EditorReentry : tbx::test::XvfbTest {
    void SetUp() override {
        XvfbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display(), &event, &error, &major, &minor))
            GTEST_SKIP() << "the X server has no XTest extension";
    }

    void idle() { host->dispatch(effEditIdle); }
    void moveTo(int x, int y) { tbx::test::fakePointerMove(display(), x, y); }
    void button(bool down) { tbx::test::fakeFirstButton(display(), down); }
    // Press and release reach the editor in one idle, as a quick click does.
    void click(int x, int y) {
        moveTo(x, y);
        button(true);
        button(false);
        idle();
    }
    void typeThroughHost(const char* text) {
        for (const char* c = text; *c != '\0'; ++c)
            host->dispatch(effEditKeyDown, *c, 0, nullptr, 0.0f);
        idle();
    }

    std::unique_ptr<ReenteringHost> host;
};

// What the user does in the window (it starts at 0, 0 of the screen, so window pixels
// are screen pixels).
const struct Gesture {
    const char* name;
    void (*act)(EditorReentry&);
} gestures[] = {
    {"a fader drag from a press on its track",
     [](EditorReentry& t) {
         t.moveTo(520, 150);
         t.button(true);
         t.moveTo(520, 120);
         t.moveTo(520, 90);
         t.button(false);
         t.idle();
     }},
    {"a mute group lamp clicked", [](EditorReentry& t) { t.click(558, 41); }},
    {"a root note picked on the keyboard",
     [](EditorReentry& t) {
         t.click(573, 78);
         t.click(180 + 4, 70 + 4);
     }},
    {"a name typed, ended by a press on another channel's lamp",
     [](EditorReentry& t) {
         t.click(29 + 56 * 5 + 25, 40);
         t.typeThroughHost("hat");
         t.click(40 + 14, 20);
     }},
};

TEST_F(EditorReentry, AHostCallingBackFromAGesturesCallbackLeavesTheEditorWhole) {
    const struct {
        int32_t opcode;
        const char* name;
    } callbacks[] = {
        {audioMasterBeginEdit, "begin edit"},
        {audioMasterAutomate, "automate"},
        {audioMasterEndEdit, "end edit"},
    };
    const struct {
        Reentry what;
        const char* name;
    } reentries[] = {
        {Reentry::kClose, "close"},
        {Reentry::kReopen, "close and open again"},
        {Reentry::kIdle, "idle"},
        {Reentry::kProgram, "program switch"},
    };
    for (const Gesture& gesture : gestures) {
        for (const auto& callback : callbacks) {
            for (const auto& reentry : reentries) {
                SCOPED_TRACE(std::string(gesture.name) + ", " + reentry.name + " from " +
                             callback.name);
                host = std::make_unique<ReenteringHost>();
                ASSERT_NE(host->effect(), nullptr);
                const Window first = makeTopLevel(630, 300);
                const Window second = makeTopLevel(630, 300);
                XMoveWindow(display(), second, 0, 400); // clear of the first, under the pointer
                ASSERT_EQ(host->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(first)), 1);
                idle();
                bool open = true;
                Window shownIn = first;
                host->onFirst(callback.opcode, [&] {
                    switch (reentry.what) {
                    case Reentry::kClose:
                        host->dispatch(effEditClose);
                        open = false;
                        break;
                    case Reentry::kReopen:
                        host->dispatch(effEditClose);
                        host->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(second));
                        shownIn = second;
                        break;
                    case Reentry::kIdle: idle(); break;
                    case Reentry::kProgram: host->dispatch(effSetProgram, 0, 1); break;
                    }
                });

                gesture.act(*this);
                if (open) {
                    idle();
                    idle();
                }
                EXPECT_TRUE(host->reentered());
                for (const auto& [index, counts] : host->gestures())
                    EXPECT_EQ(counts.first, counts.second) << "parameter " << index;
                // Calling back into the plug-in loses none of the gesture.
                if (reentry.what == Reentry::kIdle || reentry.what == Reentry::kProgram) {
                    EXPECT_GE(host->count(audioMasterEndEdit), 1);
                    EXPECT_GE(host->count(audioMasterAutomate), 1);
                }
                XSync(display(), False);
                EXPECT_EQ(childrenOf(first).size(), open && shownIn == first ? 1u : 0u);
                EXPECT_EQ(childrenOf(second).size(), open && shownIn == second ? 1u : 0u);

                // And the host can go on: its editor opens again and takes a click.
                if (open) host->dispatch(effEditClose);
                ASSERT_EQ(host->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(first)), 1);
                idle();
                click(558, 59);
                idle();
                host->dispatch(effEditClose);
                host.reset();
                XDestroyWindow(display(), first);
                XDestroyWindow(display(), second);
                XSync(display(), False);
            }
        }
    }
}

} // namespace
