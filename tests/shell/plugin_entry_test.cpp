/*
 * Follows an instance from the library's entry function to its close: whether the host's version
 * answer gets it built, the record it returns, the calls it makes on the way, its programs, and
 * the registry it creates. newTamborix returns a wrapper even when the plug-in refuses, so
 * effect() is what tells the two apart. The wrapper records host calls from the start, so
 * construction is checked by reading calls() without clearing. The registry tests set up DataHome
 * before building an instance, since construction is what creates the registry.
 */
#include "tests/support/standard_error.h"
#include "tests/support/tamborix_host.h"
#include "tools/vsthost/shared_library.h"

#include <gtest/gtest.h>

#include "tests/support/data_home.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using tbx::host::HostCall;
using tbx::host::HostOptions;
using tbx::testing::captureStandardError;
using tbx::testing::newTamborix;

namespace {

TEST(PluginEntry, HostTooOldGetsNoInstanceAndNothingIsBuilt) {
    HostOptions oldHost;
    // An answer of 0 is refused, while 2 and 2400 are both accepted in the tests below.
    oldHost.versionAnswer = 0;
    auto plugin = newTamborix(oldHost);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->effect(), nullptr);
    // Only the version query: a built synth would have asked for MIDI.
    auto calls = plugin->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].opcode, audioMasterVersion);
}

// Ardour looks up main first, JUCE hosts VSTPluginMain: both are the one entry point.
TEST(PluginEntry, BothEntrySymbolsBuildAnInstance) {
    std::string error;
    // Loaded by hand here, without the wrapper, so that the two symbols can be compared by
    // address.
    void* library = tbx::host::loadSharedLibrary(TBX_PLUGIN_PATH, &error);
    ASSERT_NE(library, nullptr) << error;
    void* mainSymbol = tbx::host::findExport(library, "main");
    ASSERT_NE(mainSymbol, nullptr);
    EXPECT_EQ(mainSymbol, tbx::host::findExport(library, "VSTPluginMain"));
    auto entry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(mainSymbol);
    // The lambda captures nothing, so it converts to the plain function pointer the entry takes.
    // It answers the version query with 2400, since 0 would get no instance, and everything else
    // with 0.
    AEffect* effect = entry([](AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
        return intptr_t{opcode == audioMasterVersion ? 2400 : 0};
    });
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->magic, kEffectMagic);
    // effClose ends the instance, so effect must not be used after it. It has to come before the
    // unload, because the dispatcher's code lives in the library.
    EXPECT_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f), 1);
    tbx::host::unloadSharedLibrary(library);
}

TEST(PluginEntry, HostAnsweringVersionTwoIsServed) {
    HostOptions qtractorLike;
    qtractorLike.versionAnswer = 2;
    auto plugin = newTamborix(qtractorLike);
    ASSERT_NE(plugin->effect(), nullptr);
}

TEST(PluginEntry, RecordDescribesTheInstrument) {
    auto plugin = newTamborix();
    AEffect* effect = plugin->effect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->magic, 0x56737450);
    EXPECT_EQ(effect->numPrograms, 32);
    // Eight blocks of 48, one value per channel in each: a channel's parameter is the block's
    // start plus the channel, so the last block runs from 336 to 383.
    EXPECT_EQ(effect->numParams, 384);
    EXPECT_EQ(effect->numInputs, 0);
    EXPECT_EQ(effect->numOutputs, 8);
    // Compared as a whole, so a flag added to the plug-in fails here as well as one that is lost.
    EXPECT_EQ(effect->flags, effFlagsHasEditor | effFlagsCanReplacing | effFlagsIsSynth);
    EXPECT_EQ(effect->uniqueID, 0x54625278); // 'TbRx'
    EXPECT_NE(effect->process, nullptr);
    EXPECT_NE(effect->processReplacing, nullptr);
    EXPECT_NE(effect->setParameter, nullptr);
    EXPECT_NE(effect->getParameter, nullptr);
}

TEST(PluginEntry, ConstructionAppliesProgramZeroAndAsksForMidiOffThenOn) {
    auto plugin = newTamborix();
    ASSERT_NE(plugin->effect(), nullptr);
    auto calls = plugin->calls();
    // Exactly three calls: setting up program 0 must not send the host anything else, such as
    // automation. The order matters too, as the last WantMidi is the one that leaves MIDI on.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].opcode, audioMasterVersion);
    EXPECT_EQ(calls[1].opcode, audioMasterWantMidi);
    EXPECT_EQ(calls[1].value, 0);
    EXPECT_EQ(calls[2].opcode, audioMasterWantMidi);
    EXPECT_EQ(calls[2].value, 1);
    EXPECT_EQ(plugin->dispatch(effGetProgram), 0);
}

TEST(PluginEntry, EveryProgramStartsAsInitAndIndexesPastTheBankAreRefused) {
    auto plugin = newTamborix();
    ASSERT_NE(plugin->effect(), nullptr);
    for (int32_t p = 0; p < 32; ++p) {
        // Filled beforehand, so that a query that answers 1 without writing a name is caught;
        // below, the same text shows that a refused index writes nothing.
        char name[24] = "unchanged";
        ASSERT_EQ(plugin->dispatch(effGetProgramNameIndexed, p, 0, name), 1) << p;
        EXPECT_STREQ(name, "Init") << p;
    }
    for (int32_t bad : {32, -1}) {
        char name[24] = "unchanged";
        EXPECT_EQ(plugin->dispatch(effGetProgramNameIndexed, bad, 0, name), 0);
        EXPECT_STREQ(name, "unchanged");
    }
    EXPECT_EQ(plugin->queryText(effGetProgramName), "Init");
}

TEST(PluginEntry, InstancesAreIndependentAndCloseCleanly) {
    auto first = newTamborix();
    auto second = newTamborix();
    ASSERT_NE(first->effect(), nullptr);
    ASSERT_NE(second->effect(), nullptr);
    EXPECT_NE(first->effect(), second->effect());
    // Closing one instance must not take away anything the other still uses, so the second is
    // asked only afterwards.
    first->close();
    EXPECT_EQ(second->queryText(effGetEffectName), "Tamborix");
}

TEST(PluginEntry, ProgramChangeOutsideTheBankIsIgnored) {
    auto plugin = newTamborix();
    ASSERT_NE(plugin->effect(), nullptr);
    plugin->clearCalls();
    plugin->dispatch(effSetProgram, 0, 32);
    plugin->dispatch(effSetProgram, 0, -1);
    EXPECT_EQ(plugin->dispatch(effGetProgram), 0);
    EXPECT_TRUE(plugin->calls().empty());
    // The last valid index does switch, which shows that the two changes above were ignored for
    // their range and not because the opcode does nothing.
    plugin->dispatch(effSetProgram, 0, 31);
    EXPECT_EQ(plugin->dispatch(effGetProgram), 31);
}

} // namespace

namespace {

#ifdef _WIN32
TEST(PluginEntry, ConstructionCreatesTheRegistryKeySilently) {
    tbx::testing::DataHome data("");
    // Declared outside the lambda so the instance outlives the capture, which then covers
    // construction alone.
    std::unique_ptr<tbx::host::PluginInstance> plugin;
    const std::string shown = captureStandardError([&] { plugin = newTamborix(); });
    ASSERT_NE(plugin->effect(), nullptr);
    EXPECT_EQ(shown, "");
    HKEY made = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, tbx::testing::kProductSubkey, 0, KEY_READ, &made),
              ERROR_SUCCESS);
    // A failed open leaves made null, and EXPECT_EQ lets the test run on, so the key is closed
    // only if there is one.
    if (made != nullptr) RegCloseKey(made);
}
#else
TEST(PluginEntry, ConstructionCreatesTheRegistryKeySilently) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto home =
        std::filesystem::temp_directory_path() / ("tbx-home-" + std::to_string(::getpid()));
    // A folder left by an earlier run with the same id could already hold the file, and the check
    // below would pass with nothing created.
    std::filesystem::remove_all(home);
    tbx::testing::DataHome data(home);
    std::unique_ptr<tbx::host::PluginInstance> plugin;
    const std::string shown = captureStandardError([&] { plugin = newTamborix(); });
    ASSERT_NE(plugin->effect(), nullptr);
    EXPECT_EQ(shown, "");
    EXPECT_TRUE(std::filesystem::exists(home / "tamborix" / "registry.sqlite3"));
    std::filesystem::remove_all(home);
}

TEST(PluginEntry, UnusableRegistryIsReportedOncePerInstanceAndTheInstanceStillWorks) {
    // A plain file where the data folder should be: nothing can be created under it.
    const auto blocker =
        std::filesystem::temp_directory_path() / ("tbx-blocker-" + std::to_string(::getpid()));
    { std::ofstream(blocker) << "not a folder"; }
    tbx::testing::DataHome data(blocker);
    std::unique_ptr<tbx::host::PluginInstance> first, second;
    // Both instances are built within one capture, so a report made once per process would show a
    // single message instead of two.
    const std::string shown = captureStandardError([&] {
        first = newTamborix();
        second = newTamborix();
    });
    std::filesystem::remove(blocker);
    const std::string message = "FATAL ERROR: Could not initialize Tamborix properly\n";
    EXPECT_EQ(shown, message + message);
    ASSERT_NE(first->effect(), nullptr);
    ASSERT_NE(second->effect(), nullptr);
    EXPECT_EQ(first->queryText(effGetEffectName), "Tamborix");
    // Index 100 lies in the mute group block that starts at 96, so this is channel 5; settings
    // must work without a registry.
    first->setParameter(100, 2.0f);
    EXPECT_EQ(first->getParameter(100), 2.0f);
}
#endif

} // namespace
