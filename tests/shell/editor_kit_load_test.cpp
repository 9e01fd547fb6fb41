// The load button of the real instrument with a stand-in chooser: kits and many files chosen
// at once, files the reader does not take converted once into the user's folder, the GUI
// thread left alone meanwhile, and a load stopped by closing the window or the instrument.
#include "editor/tbx_editor.h"
#include "kits/kit_bank.h"
#include "kits/resampling.h"
#include "programs/fxb_bank.h"
#include "programs/parameter_index.h"
#include "samples/sample_dictionary.h"
#include "samples/sample_registry.h"
#include "samples/wav_load_error.h"
#include "shell/tamborix_synth.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/quiet_host.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/sound_files.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

namespace {

using namespace tbx;
namespace fs = std::filesystem;

// What the host hears: every automated index, whether it came inside a gesture on it, and
// the gestures still open.
struct HostEars {
    std::map<int32_t, int> automated;
    std::map<int32_t, int> outsideGesture;
    std::map<int32_t, int> open;
    int unbalanced = 0; // ends without a begin
};
HostEars* ears = nullptr;

intptr_t TBX_VSTCALL listeningHost(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                   void* ptr, float opt) {
    if (ears != nullptr) {
        if (opcode == audioMasterBeginEdit) ++ears->open[index];
        if (opcode == audioMasterEndEdit && --ears->open[index] < 0) ++ears->unbalanced;
        if (opcode == audioMasterAutomate) {
            ++ears->automated[index];
            if (ears->open[index] <= 0) ++ears->outsideGesture[index];
        }
    }
    return tbx::testing::quietHost(effect, opcode, index, value, ptr, opt);
}

struct KitChoice : tbx::testing::RegistryTest {
    void SetUp() override {
        folder = dataHome.path() / "chosen";
        fs::create_directories(folder);
        start();
    }
    void TearDown() override {
        synth.reset();
        ears = nullptr;
    }
    void start() {
        synth.reset();
        heard = HostEars{};
        ears = &heard;
        synth = std::make_unique<TamborixSynth>(listeningHost);
        editor = dynamic_cast<TBXEditor*>(synth->getEditor());
        ASSERT_NE(editor, nullptr);
        editor->setOffscreen(true);
        auto stand = std::make_unique<tbx::testing::StandInChooser>();
        chooser = stand.get();
        editor->setFileChooser(std::move(stand));
        ASSERT_TRUE(editor->open(nullptr));
        editor->idle();
    }
    float value(ParamGroup group, int32_t channel) {
        return synth->getParameter(paramIndex(group, channel));
    }
    std::string labelOf(int32_t channel) {
        return lookupSampleLabel(static_cast<int32_t>(value(kParamLabelId, channel)));
    }
    std::string pathOf(int32_t channel) {
        return lookupSamplePath(static_cast<int32_t>(value(kParamSampleId, channel)));
    }
    // What the field shows: its text, or "<empty>" for none, which it never holds.
    std::string nameShown(int32_t channel) { return editor->nameFields[channel]->shownText(); }
    // A press on the folder button and the idle after the chooser answered, which starts
    // the load and returns.
    void press(const std::vector<std::string>& paths) {
        chooser->answers = paths;
        InputEvent e;
        e.where = {512, 270};
        e.buttons = kLButton;
        editor->getFrame()->handleEvent(e);
        e.kind = InputEvent::Kind::kRelease;
        e.buttons = 0;
        editor->getFrame()->handleEvent(e);
        editor->idle();
    }
    // ... the idle once the loader is done, and the one that shows the names it set.
    void choose(const std::vector<std::string>& paths) {
        press(paths);
        synth->instrument.loader.settle();
        editor->idle();
        editor->idle();
    }
    std::string wav(const std::string& name, int rate = 44100, int frames = 64) {
        const std::string path = (folder / name).string();
        EXPECT_TRUE(tbx::testing::writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, rate,
                                             std::vector<float>(frames, 0.25f)));
        return path;
    }
    fs::path convertedFolder() const { return dataHome.path() / "tamborix" / "converted"; }
    std::vector<fs::path> converted() const {
        std::vector<fs::path> files;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(convertedFolder(), error))
            files.push_back(entry.path());
        return files;
    }
    void expectEveryGestureClosed() {
        for (const auto& [index, count] : heard.open)
            EXPECT_EQ(count, 0) << "parameter " << index;
        EXPECT_EQ(heard.unbalanced, 0);
        for (const auto& [index, count] : heard.outsideGesture)
            EXPECT_EQ(count, 0) << "parameter " << index << " set outside its gesture";
    }

    fs::path folder;
    HostEars heard;
    std::unique_ptr<TamborixSynth> synth;
    TBXEditor* editor = nullptr;
    tbx::testing::StandInChooser* chooser = nullptr;
};

struct KitSound {
    const char* file;
    const char* name;
    const char* label; // as the editor shows it
    int note;
    int group;
};
const KitSound kKitSounds[] = {
    {"kick.wav", "Kick", "Kick", 36, 0},
    {"hat-closed.wav", "Hat Closed", "Hat Clo~", 42, 1},
    {"hat-open.wav", "Hat Open", "Hat Open", 46, 1},
};

std::string hydrogenKit(const fs::path& folder) {
    std::ofstream xml(folder / "drumkit.xml");
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<drumkit_info>\n <name>Test Kit</name>\n"
           " <instrumentList>\n";
    for (const KitSound& s : kKitSounds)
        xml << "  <instrument><name>" << s.name << "</name><midiOutNote>" << s.note
            << "</midiOutNote><muteGroup>" << (s.group == 0 ? -1 : 7) << "</muteGroup><layer>"
            << "<filename>" << s.file << "</filename><min>0</min><max>1</max><gain>1</gain>"
            << "</layer></instrument>\n";
    xml << " </instrumentList>\n</drumkit_info>\n";
    return (folder / "drumkit.xml").string();
}

std::string kitFile(const fs::path& folder) {
    std::ofstream text(folder / "Kit.TXT");
    int channel = 1;
    for (const KitSound& s : kKitSounds)
        text << channel++ << " " << s.file << " fwd=" << s.note << " mute=" << s.group
             << " label=\"" << s.label << "\"\n";
    return (folder / "Kit.TXT").string();
}

std::string bankFile(const fs::path& folder) {
    std::vector<kits::ImportedChannel> channels;
    std::vector<kits::ChannelEntries> entries;
    int channel = 0;
    for (const KitSound& s : kKitSounds) {
        kits::ImportedChannel c;
        c.channel = channel++;
        c.rootNote = s.note;
        c.muteGroup = s.group;
        channels.push_back(c);
        entries.push_back({addEntry(EntryKind::kSamplePath, (folder / s.file).string()).id,
                           addEntry(EntryKind::kSampleLabel, s.label).id});
    }
    const std::vector<uint8_t> bytes = encodeBank(kits::kitBank("Test Kit", channels, entries));
    std::ofstream(folder / "kit.fxb", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return (folder / "kit.fxb").string();
}

TEST_F(KitChoice, AKitReplacesTheChannelsAndTheHostHearsEveryValueInOneGesture) {
    const struct {
        const char* kind;
        std::string (*write)(const fs::path&);
    } kinds[] = {
        {"a Hydrogen kit", hydrogenKit},
        {"a kit file", kitFile},
        {"a bank", bankFile},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.kind);
        start();
        ASSERT_FALSE(HasFatalFailure());
        for (const KitSound& s : kKitSounds)
            wav(s.file);
        const std::string kit = kind.write(folder);
        // What the channels held before: a sample on channel 1, another on channel 10, with
        // settings of their own.
        choose({wav("old.wav")});
        editor->selectedChannel = 9;
        choose({wav("other.wav")});
        synth->setParameter(paramIndex(kParamVolume, 9), 0.3f);
        synth->setParameter(paramIndex(kParamMuteGroup, 9), 2.0f);
        ASSERT_TRUE(synth->instrument.engine.slots[9].loaded.load());
        heard = HostEars{};
        messages.take();

        // Chosen with a loose file: the kit is what loads, and the file is named as not loaded.
        const std::string loose = wav("loose.wav");
        choose({kit, loose});
        const auto told = messages.take();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].second.find(loose), std::string::npos) << told[0].second;

        for (int32_t c = 0; c < 3; ++c) {
            const KitSound& s = kKitSounds[c];
            SCOPED_TRACE(s.name);
            EXPECT_TRUE(synth->instrument.engine.slots[c].loaded.load());
            EXPECT_EQ(pathOf(c), (folder / s.file).string());
            EXPECT_EQ(labelOf(c), s.label);
            EXPECT_EQ(nameShown(c), s.label);
            EXPECT_EQ(value(kParamRootFwd, c), static_cast<float>(s.note));
            EXPECT_EQ(value(kParamMuteGroup, c), static_cast<float>(s.group));
        }
        // The channels the kit does not use are emptied to the Init program's values.
        for (int32_t c = 3; c < kNumChannels; ++c) {
            SCOPED_TRACE(c);
            EXPECT_FALSE(synth->instrument.engine.slots[c].loaded.load());
            EXPECT_EQ(value(kParamSampleId, c), -1.0f);
            EXPECT_EQ(value(kParamLabelId, c), -1.0f);
            EXPECT_EQ(value(kParamVolume, c), 1.0f);
            EXPECT_EQ(value(kParamPan, c), 0.5f);
            EXPECT_EQ(value(kParamMuteGroup, c), 0.0f);
            EXPECT_EQ(value(kParamOutput, c), 0.0f);
            EXPECT_EQ(value(kParamRootFwd, c), 36.0f + c);
            EXPECT_EQ(value(kParamRootRvs, c), 0.0f);
        }
        EXPECT_EQ(nameShown(9), "<empty>");
        // Every parameter reached the host, each inside the load's one gesture.
        for (int32_t index = 0; index < kNumParams; ++index)
            EXPECT_EQ(heard.automated[index], 1) << "parameter " << index;
        expectEveryGestureClosed();
    }
}

TEST_F(KitChoice, FilesFillTheChannelsFromTheSelectedOneAndThoseThatDoNotFitAreNamed) {
    std::vector<std::string> files;
    for (int i = 1; i <= 10; ++i)
        files.push_back(wav("tom " + std::to_string(i) + ".wav"));
    const struct {
        int32_t selected;
        std::size_t loaded; // the first ones
    } cases[] = {{4, 10}, {44, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        start();
        ASSERT_FALSE(HasFatalFailure());
        editor->selectedChannel = c.selected;
        choose(files);
        for (std::size_t i = 0; i < files.size(); ++i) {
            const int32_t channel = c.selected + static_cast<int32_t>(i);
            if (i >= c.loaded) break;
            SCOPED_TRACE(channel);
            EXPECT_TRUE(synth->instrument.engine.slots[channel].loaded.load());
            EXPECT_EQ(pathOf(channel), files[i]);
            EXPECT_EQ(labelOf(channel), "tom " + std::to_string(i + 1));
            EXPECT_EQ(nameShown(channel), "tom " + std::to_string(i + 1));
        }
        EXPECT_FALSE(synth->instrument.engine.slots[c.selected - 1].loaded.load());
        if (c.selected + 10 < kNumChannels) {
            EXPECT_FALSE(synth->instrument.engine.slots[c.selected + 10].loaded.load());
        }
        const auto told = messages.take();
        if (c.loaded == files.size()) {
            EXPECT_TRUE(told.empty());
        } else {
            // One message, naming each file left over and none loaded.
            ASSERT_EQ(told.size(), 1u);
            EXPECT_NE(told[0].second.find("6 of the 10"), std::string::npos) << told[0].second;
            for (std::size_t i = 0; i < files.size(); ++i)
                EXPECT_EQ(told[0].second.find(files[i]) != std::string::npos, i >= c.loaded)
                    << files[i];
        }
        expectEveryGestureClosed();
    }
}

TEST_F(KitChoice, AFlacAtAnotherRateIsConvertedOnceAndPlaysAtTheHostsPitch) {
    AEffect* effect = synth->getAeffect();
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    const int kSourceRate = 44100;
    const std::vector<float> source =
        tbx::testing::sines(1, kSourceRate, kSourceRate / 4, 1000.0, 0.5);
    const std::string flac = (folder / "ride.flac").string();
    ASSERT_TRUE(
        tbx::testing::writeSound(flac, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1, kSourceRate, source));
    const auto sourceTime = fs::last_write_time(flac);

    choose({flac});
    EXPECT_TRUE(messages.take().empty());
    ASSERT_EQ(converted().size(), 1u);
    const fs::path made = converted()[0];
    EXPECT_EQ(pathOf(0), made.string()); // the copy is what is stored
    EXPECT_EQ(labelOf(0), "ride");       // named after the source
    EXPECT_EQ(made.extension(), ".wav");
    EXPECT_NE(made.filename().string().find("-48000"), std::string::npos);
    const auto madeTime = fs::last_write_time(made);

    // Chosen again, onto another channel: the copy is used as it is.
    editor->selectedChannel = 1;
    choose({flac});
    EXPECT_EQ(converted(), std::vector<fs::path>{made});
    EXPECT_EQ(fs::last_write_time(made), madeTime);
    EXPECT_EQ(pathOf(1), made.string());
    EXPECT_EQ(fs::last_write_time(flac), sourceTime); // the source is never touched

    // A program applied later loads the stored path as it always does.
    synth->setProgram(1);
    EXPECT_FALSE(synth->instrument.engine.slots[0].loaded.load());
    synth->setProgram(0);
    ASSERT_TRUE(synth->instrument.engine.slots[0].loaded.load());

    // Played, it is the source resampled to the host's rate, within the dither.
    std::vector<float> expected;
    std::string error;
    ASSERT_TRUE(kits::resample(source, 1, kSourceRate, 48000, &expected, &error)) << error;
    VstMidiEvent midi{};
    midi.type = kVstMidiType;
    midi.byteSize = sizeof midi;
    midi.midiData[0] = static_cast<char>(0x90);
    midi.midiData[1] = 36;
    midi.midiData[2] = 127;
    VstEvents events{};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*>(&midi);
    synth->processEvents(&events);
    std::vector<float> played;
    std::vector<std::vector<float>> buffers(kNumOutputs, std::vector<float>(512));
    std::vector<float*> outputs;
    for (auto& buffer : buffers)
        outputs.push_back(buffer.data());
    while (played.size() < expected.size()) {
        synth->processReplacing(nullptr, outputs.data(), 512);
        played.insert(played.end(), buffers[0].begin(), buffers[0].end());
    }
    played.resize(expected.size());
    // The channel's gain scales the sound; what is left beside it is the dither's noise.
    double cross = 0.0, power = 0.0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        cross += played[i] * expected[i];
        power += expected[i] * expected[i];
    }
    const double gain = cross / power;
    ASSERT_GT(gain, 0.1);
    double residual = 0.0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        residual += std::pow(played[i] / gain - expected[i], 2);
    EXPECT_LT(std::sqrt(residual / static_cast<double>(expected.size())), 3.0 / 32768.0);
}

TEST_F(KitChoice, AFileThatCannotBeConvertedIsToldWithWhatItIs) {
    const struct {
        const char* name;
        const char* bytes;
    } cases[] = {
        {"notes.wav", "these are my notes, not a sound"},
        {"empty.flac", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (folder / c.name).string();
        std::ofstream(path, std::ios::binary) << c.bytes;
        SampleSlot reader;
        const platform::ErrorMessage readers =
            wavLoadErrorMessage(reader.readWav(path.c_str()), path.c_str());
        choose({path});
        const auto told = messages.take();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].first, "ERROR");
        EXPECT_EQ(told[0].second, readers.text + "\nnot an audio file");
        EXPECT_EQ(value(kParamSampleId, 0), -1.0f);
        EXPECT_FALSE(synth->instrument.engine.slots[0].loaded.load());
        EXPECT_TRUE(converted().empty());
        EXPECT_EQ(nameShown(0), "<empty>");
        expectEveryGestureClosed();
    }
}

// Long sounds, so that a conversion takes far longer than an idle.
std::vector<std::string> longFlacs(const fs::path& folder, const std::string& stem, int count) {
    std::vector<std::string> paths;
    const std::vector<float> sound = tbx::testing::sines(2, 44100, 44100 * 20, 440.0, 0.5);
    for (int i = 0; i < count; ++i) {
        paths.push_back((folder / (stem + std::to_string(i) + ".flac")).string());
        EXPECT_TRUE(tbx::testing::writeSound(paths.back(), SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2,
                                             44100, sound));
    }
    return paths;
}

TEST_F(KitChoice, TheGuiThreadGoesOnWhileTheLoaderConvertsAndClosingStopsTheLoadCleanly) {
    AEffect* effect = synth->getAeffect();
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    const std::vector<std::string> files = longFlacs(folder, "pad ", 3);

    const auto before = std::chrono::steady_clock::now();
    press(files);
    const auto idleTook = std::chrono::steady_clock::now() - before;
    // The idle that started the load is back before the first file is converted, and the
    // idles after it show how far the load is.
    EXPECT_FALSE(synth->instrument.engine.slots[0].loaded.load());
    EXPECT_EQ(value(kParamSampleId, 0), -1.0f);
    EXPECT_LT(idleTook, std::chrono::milliseconds(500));
    const auto shown = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (nameShown(0) != "1/3" && std::chrono::steady_clock::now() < shown) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        editor->idle();
    }
    EXPECT_EQ(nameShown(0), "1/3");
    EXPECT_FALSE(synth->instrument.engine.slots[0].loaded.load());

    // Once the first channel is set, the window closes: the load stops where it is.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (value(kParamSampleId, 0) == -1.0f && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        editor->idle();
    }
    ASSERT_NE(value(kParamSampleId, 0), -1.0f);
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    synth->instrument.loader.settle();
    // Every channel the loader filled was set, and none after the close.
    for (int32_t c = 0; c < 3; ++c)
        EXPECT_EQ(synth->instrument.engine.slots[c].loaded.load(),
                  value(kParamSampleId, c) != -1.0f)
            << c;
    EXPECT_FALSE(synth->instrument.engine.slots[2].loaded.load());
    expectEveryGestureClosed();
    for (const fs::path& file : converted())
        EXPECT_EQ(file.filename().string().find(".partial"), std::string::npos) << file;

    // The instrument closed in the middle of a load ends it, and leaves no half file.
    int parent = 0;
    effect->dispatcher(effect, effEditOpen, 0, 0, &parent, 0.0f);
    press(longFlacs(folder, "swell ", 2));
    synth.reset();
    for (const fs::path& file : converted())
        EXPECT_EQ(file.filename().string().find(".partial"), std::string::npos) << file;
}

} // namespace
