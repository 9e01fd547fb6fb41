// The built plug-in's load button worked with a real pointer on a real X server, the desktop's
// chooser a stand-in zenity first on PATH that answers with the paths the test gave it: a
// Hydrogen kit replaces the channels, and ten files fill ten channels from the one selected
// with a click on its lamp, while the test idles the plug-in as a host does. What the host was
// told is checked through its calls and getParameter, and what the fields show on the screen.
#include "programs/parameter_index.h"
#include "samples/sample_registry.h"
#include "tests/platform/gui_x11/xtest_pointer.h"
#include "tests/platform/gui_x11/xvfb_fixture.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/sound_files.h"
#include "tests/support/tamborix_host.h"
#include "tests/support/wav_bytes.h"

#include <X11/extensions/XTest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using namespace tbx;
using tbx::testing::callCount;
using tbx::testing::ScopedEnvironment;

std::string contentsOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct KitChoiceOnScreen : tbx::test::XvfbTest {
    void SetUp() override {
        XvfbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display(), &event, &error, &major, &minor))
            GTEST_SKIP() << "the X server has no XTest extension";
        ASSERT_FALSE(folder.path().empty());
        for (const std::string& made : {bin, home, state, sounds})
            ASSERT_TRUE(std::filesystem::create_directory(made)) << made;
        // The stand-in notes how it was started and answers what answer holds; asked for a
        // message box instead, it notes the box.
        const std::string zenity = bin + "/zenity";
        std::ofstream(zenity) << "#!/bin/sh\n"
                                 "if [ \"$1\" = --file-selection ]; then\n"
                                 "  printf '%s\\0' \"$@\" > '"
                              << record("args")
                              << "'\n"
                                 "  exec /bin/cat '"
                              << record("answer")
                              << "'\n"
                                 "fi\n"
                                 "printf '%s\\n' \"$*\" >> '"
                              << record("boxes") << "'\n";
        ASSERT_EQ(::chmod(zenity.c_str(), 0755), 0);

        plugin = tbx::testing::newTamborix();
        ASSERT_NE(plugin, nullptr);
        ASSERT_NE(plugin->effect(), nullptr);
        host = makeTopLevel(630, 300); // at 0, 0 of the screen: window pixels are screen pixels
        ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(host)), 1);
        plugin->dispatch(effEditIdle);
    }
    void TearDown() override {
        if (plugin) plugin->dispatch(effEditClose);
        plugin.reset();
        XvfbTest::TearDown();
        EXPECT_EQ(contentsOf(record("boxes")), "") << "a message box was asked for";
    }

    std::string record(const std::string& what) const { return folder.path() + "/zenity." + what; }
    // What the stand-in got, its own name left out.
    std::vector<std::string> chooserArguments() const {
        std::vector<std::string> arguments;
        std::istringstream in(contentsOf(record("args")));
        for (std::string argument; std::getline(in, argument, '\0');)
            arguments.push_back(argument);
        return arguments;
    }

    // Idles the plug-in every 10 ms, as a host does, until done() or 5 s have passed.
    bool idleUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            plugin->dispatch(effEditIdle);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void click(int x, int y) {
        tbx::test::fakePointerMove(display(), x, y);
        tbx::test::fakeFirstButton(display(), true);
        tbx::test::fakeFirstButton(display(), false);
    }
    // The folder button, with the chooser answering paths; returns once the load has ended,
    // which is when the editor ends the gestures it began.
    bool chooseAtTheFolderButton(const std::vector<std::string>& paths) {
        std::ofstream answer(record("answer"));
        for (const std::string& path : paths)
            answer << path << "\n";
        answer.close();
        plugin->clearCalls();
        click(512, 270);
        return idleUntil([&] { return plugin->countCalls(audioMasterEndEdit) > 0; });
    }

    // Channel c's lamp and name field, where the editor lays them out, as the screen shows them.
    std::vector<unsigned long> onScreen(int x, int y, int width, int height) {
        XSync(display(), False);
        const Window editor = childrenOf(host).at(0);
        XImage* image = XGetImage(display(), editor, x, y, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        std::vector<unsigned long> pixels;
        if (image == nullptr) return pixels;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                pixels.push_back(XGetPixel(image, column, row));
        XDestroyImage(image);
        return pixels;
    }
    static int left(int c) { return 56 * (c % 8); }
    static int top(int c) { return 46 * (c / 8); }
    std::vector<unsigned long> lamp(int c) { return onScreen(40 + left(c), 10 + top(c), 28, 20); }
    std::vector<unsigned long> field(int c) { return onScreen(29 + left(c), 32 + top(c), 50, 16); }
    void clickLamp(int c) { click(40 + left(c) + 14, 10 + top(c) + 10); }

    // Gives the channels the names, as a host restoring a program would, and waits until
    // their fields show what those of the named ones do: the fields then show those names.
    void expectFieldsShow(const std::map<int32_t, std::string>& names, int32_t firstReference) {
        std::map<int32_t, int32_t> references;
        int32_t reference = firstReference;
        for (const auto& [channel, name] : names) {
            references[channel] = reference;
            plugin->setParameter(paramIndex(kParamLabelId, reference++),
                                 static_cast<float>(storeSampleLabel(name)));
        }
        const bool shown = idleUntil([&] {
            for (const auto& [channel, other] : references)
                if (field(channel) != field(other)) return false;
            return true;
        });
        EXPECT_TRUE(shown);
        for (const auto& [channel, other] : references)
            EXPECT_EQ(field(channel), field(other))
                << "channel " << channel + 1 << " shows \"" << names.at(channel) << "\" unlike "
                << other + 1;
    }

    float value(ParamGroup group, int32_t channel) {
        return plugin->getParameter(paramIndex(group, channel));
    }
    std::string pathOf(int32_t channel) {
        return lookupSamplePath(static_cast<int32_t>(value(kParamSampleId, channel)));
    }
    std::string labelOf(int32_t channel) {
        return lookupSampleLabel(static_cast<int32_t>(value(kParamLabelId, channel)));
    }

    // Each parameter the plug-in automated, how often; every one inside a gesture on it, and
    // every gesture ended.
    std::map<int32_t, int> automatedInsideGestures() {
        std::map<int32_t, int> open, automated;
        for (const host::HostCall& call : plugin->calls()) {
            if (call.opcode == audioMasterBeginEdit) ++open[call.index];
            if (call.opcode == audioMasterEndEdit && --open[call.index] < 0)
                ADD_FAILURE() << "an end without a begin: " << call.index;
            if (call.opcode == audioMasterAutomate) {
                ++automated[call.index];
                EXPECT_GT(open[call.index], 0) << "automated outside its gesture: " << call.index;
            }
        }
        for (const auto& [index, count] : open)
            EXPECT_EQ(count, 0) << "a gesture left open: " << index;
        return automated;
    }

    tbx::testing::ScratchFolder folder;
    std::string bin = folder.path() + "/bin";
    std::string home = folder.path() + "/home";
    std::string state = folder.path() + "/state";
    std::string sounds = folder.path() + "/sounds";
    ScopedEnvironment pathVariable{
        "PATH", (bin + ":" + (std::getenv("PATH") != nullptr ? std::getenv("PATH") : "")).c_str()};
    ScopedEnvironment homeVariable{"HOME", home.c_str()};
    ScopedEnvironment stateVariable{"XDG_STATE_HOME", state.c_str()};
    // No desktop portal to ask before zenity.
    ScopedEnvironment busVariable{"DBUS_SESSION_BUS_ADDRESS",
                                  ("unix:path=" + folder.path() + "/no-bus").c_str()};
    ScopedEnvironment runtimeVariable{"XDG_RUNTIME_DIR", nullptr};
    std::unique_ptr<host::PluginInstance> plugin;
    Window host = 0;
};

TEST_F(KitChoiceOnScreen, AHydrogenKitFillsTheChannelsWithItsNamesNotesAndGroups) {
    // A channel in use before, with a name: the kit empties it.
    const std::string old = folder.write("sounds/old.wav", tbx::testing::wav16(1, {0, 900, -900}));
    ASSERT_FALSE(old.empty());
    plugin->setParameter(paramIndex(kParamSampleId, 9), static_cast<float>(storeSamplePath(old)));
    plugin->setParameter(paramIndex(kParamLabelId, 9),
                         static_cast<float>(storeSampleLabel("old one")));
    plugin->setParameter(paramIndex(kParamMuteGroup, 9), 2.0f);
    ASSERT_TRUE(idleUntil([&] { return field(9) != field(47); }));

    const struct {
        const char* file;
        const char* name;
        const char* shown;
        int note;
        int hydrogenGroup;
        float group;
    } kit[] = {
        {"kick.wav", "Kick", "Kick", 36, -1, 0.0f},
        {"hat closed.flac", "Hat Closed", "Hat Clo~", 42, 3, 1.0f},
        {"hat open.wav", "Hat Open", "Hat Open", 46, 3, 1.0f},
    };
    std::ofstream xml(sounds + "/drumkit.xml");
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<drumkit_info><name>Three</name>"
           "<instrumentList>\n";
    for (const auto& k : kit) {
        const std::string path = sounds + "/" + k.file;
        const std::vector<float> sound = tbx::testing::sines(1, 44100, 2000, 300.0, 0.5);
        const int format = std::string(k.file).ends_with(".flac")
                               ? SF_FORMAT_FLAC | SF_FORMAT_PCM_24
                               : SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        ASSERT_TRUE(tbx::testing::writeSound(path, format, 1, 44100, sound)) << path;
        xml << "<instrument><name>" << k.name << "</name><midiOutNote>" << k.note
            << "</midiOutNote><muteGroup>" << k.hydrogenGroup << "</muteGroup><layer><filename>"
            << k.file << "</filename><min>0</min><max>1</max><gain>1</gain></layer></instrument>\n";
    }
    xml << "</instrumentList></drumkit_info>\n";
    xml.close();

    ASSERT_TRUE(chooseAtTheFolderButton({sounds + "/drumkit.xml"}));

    // The chooser: several files, opening at home the first time, every kind of file offered.
    const std::vector<std::string> arguments = chooserArguments();
    ASSERT_FALSE(arguments.empty());
    EXPECT_EQ(arguments[0], "--file-selection");
    const std::set<std::string> given(arguments.begin(), arguments.end());
    for (const std::string& expected :
         {std::string("--multiple"), std::string("--separator=\n"), "--filename=" + home + "/"})
        EXPECT_EQ(given.count(expected), 1u) << expected;
    std::map<std::string, std::set<std::string>> filters;
    for (const std::string& argument : arguments) {
        const std::string prefix = "--file-filter=";
        if (argument.rfind(prefix, 0) != 0) continue;
        const size_t bar = argument.find(" | ");
        ASSERT_NE(bar, std::string::npos) << argument;
        std::istringstream patterns(argument.substr(bar + 3));
        auto& kinds = filters[argument.substr(prefix.size(), bar - prefix.size())];
        for (std::string pattern; patterns >> pattern;)
            kinds.insert(pattern);
    }
    ASSERT_EQ(filters.size(), 3u);
    for (const char* pattern : {"*.wav", "*.WAV", "*.flac", "*.FLAC", "*.aiff", "*.AIFF"})
        EXPECT_EQ(filters["Samples"].count(pattern), 1u) << pattern;
    for (const char* pattern : {"drumkit.xml", "*.h2drumkit", "*.fxb", "*.txt"})
        EXPECT_EQ(filters["Drum kits"].count(pattern), 1u) << pattern;
    EXPECT_EQ(filters["All files"], std::set<std::string>{"*"});

    // Every parameter reached the host, inside the load's gestures.
    std::map<int32_t, int> everyParameterOnce;
    for (int32_t index = 0; index < kNumParams; ++index)
        everyParameterOnce[index] = 1;
    EXPECT_EQ(automatedInsideGestures(), everyParameterOnce);
    for (int32_t c = 0; c < 3; ++c) {
        SCOPED_TRACE(kit[c].name);
        EXPECT_EQ(labelOf(c), kit[c].shown);
        EXPECT_EQ(value(kParamRootFwd, c), static_cast<float>(kit[c].note));
        EXPECT_EQ(value(kParamMuteGroup, c), kit[c].group);
    }
    EXPECT_EQ(pathOf(0), sounds + "/kick.wav");
    EXPECT_EQ(pathOf(2), sounds + "/hat open.wav");
    // The FLAC is played from its copy in the user's folder of converted files.
    const std::string converted =
        std::string(std::getenv("XDG_DATA_HOME")) + "/tamborix/converted/";
    EXPECT_EQ(pathOf(1).rfind(converted, 0), 0u) << pathOf(1);
    for (int32_t c = 3; c < kNumChannels; ++c) {
        SCOPED_TRACE(c + 1);
        EXPECT_EQ(value(kParamSampleId, c), -1.0f);
        EXPECT_EQ(value(kParamLabelId, c), -1.0f);
        EXPECT_EQ(value(kParamMuteGroup, c), 0.0f);
    }

    // The old channel shows "<empty>" as one never used does, and the kit's channels their names.
    EXPECT_EQ(field(9), field(47));
    expectFieldsShow({{0, "Kick"}, {1, "Hat Clo~"}, {2, "Hat Open"}}, 40);
}

TEST_F(KitChoiceOnScreen, TenFilesFillTenChannelsFromTheOneSelectedOnItsLamp) {
    constexpr int32_t kSelected = 13;
    std::vector<std::string> files;
    for (int i = 1; i <= 10; ++i) {
        files.push_back(folder.write("sounds/perc " + std::to_string(i) + ".wav",
                                     tbx::testing::wav16(1, {0, int16_t(100 * i), -500})));
        ASSERT_FALSE(files.back().empty());
    }
    const std::vector<unsigned long> unlit = lamp(kSelected);
    clickLamp(kSelected);
    ASSERT_TRUE(idleUntil([&] { return lamp(kSelected) != unlit; })) << "the lamp did not light";

    ASSERT_TRUE(chooseAtTheFolderButton(files));

    // Each channel's sample and name, and nothing else, inside the load's gestures.
    std::map<int32_t, int> expected;
    std::map<int32_t, std::string> names;
    for (int32_t i = 0; i < 10; ++i) {
        const int32_t c = kSelected + i;
        SCOPED_TRACE(c + 1);
        expected[paramIndex(kParamSampleId, c)] = 1;
        expected[paramIndex(kParamLabelId, c)] = 1;
        names[c] = "perc " + std::to_string(i + 1);
        EXPECT_EQ(pathOf(c), files[static_cast<size_t>(i)]);
        EXPECT_EQ(labelOf(c), names[c]);
    }
    EXPECT_EQ(automatedInsideGestures(), expected);
    for (const int32_t c : {kSelected - 1, kSelected + 10})
        EXPECT_EQ(value(kParamSampleId, c), -1.0f) << c + 1;
    EXPECT_EQ(callCount(*plugin, audioMasterBeginEdit, paramIndex(kParamSampleId, kSelected)), 1);

    EXPECT_EQ(field(kSelected - 1), field(47));
    EXPECT_EQ(field(kSelected + 10), field(47));
    expectFieldsShow(names, 30);
}

} // namespace
