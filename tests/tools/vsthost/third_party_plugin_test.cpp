// Our binary interface against plug-ins built by another team with their own
// headers: if the record's layout or an opcode number were wrong here, the names,
// counts and answers would come out as garbage.
#include "tools/vsthost/plugin_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

using tbx::host::AudioBuffers;
using tbx::host::PluginInstance;
using tbx::host::PluginLibrary;

namespace {

constexpr const char* kKarsPath = "/usr/lib/vst/Kars-vst.so";
constexpr const char* kEqPath = "/usr/lib/vst/3BandEQ-vst.so";
constexpr const char* kNekobiPath = "/usr/lib/vst/Nekobi-vst.so";

std::shared_ptr<PluginLibrary> openOrSkip(const char* path) {
    if (!std::filesystem::exists(path)) return nullptr;
    std::string error;
    auto library = PluginLibrary::open(path, &error);
    EXPECT_NE(library, nullptr) << error;
    return library;
}

TEST(ThirdPartyPlugin, SynthRecordAndNamesReadSensibly) {
    auto library = openOrSkip(kKarsPath);
    if (!library) GTEST_SKIP() << kKarsPath << " is missing: install Debian's dpf-plugins-vst";
    PluginInstance kars(library);
    AEffect* effect = kars.effect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->magic, kEffectMagic);
    EXPECT_EQ(effect->numInputs, 0);
    EXPECT_GE(effect->numOutputs, 1);
    EXPECT_LE(effect->numOutputs, 2);
    EXPECT_GE(effect->numParams, 1);
    EXPECT_LT(effect->numParams, 100);
    EXPECT_NE(effect->flags & effFlagsIsSynth, 0);
    EXPECT_NE(effect->flags & effFlagsCanReplacing, 0);
    EXPECT_NE(effect->processReplacing, nullptr);
    EXPECT_NE(effect->uniqueID, 0);

    EXPECT_EQ(kars.dispatch(effGetVstVersion), 2400);
    EXPECT_EQ(kars.dispatch(effGetPlugCategory), kPlugCategSynth);
    EXPECT_EQ(kars.queryText(effGetEffectName), "Kars");
    EXPECT_EQ(kars.queryText(effGetVendorString), "falkTX");
    EXPECT_FALSE(kars.queryText(effGetProductString).empty());
    EXPECT_FALSE(kars.queryText(effGetParamName, 0).empty());

    // A synth that takes our event list and renders into our buffers.
    kars.start();
    kars.sendEvents(std::array{tbx::host::midiEvent(0, 0x90, 69, 100)});
    AudioBuffers out(effect->numOutputs, 512);
    float peak = 0.0f;
    for (int block = 0; block < 8; ++block) {
        kars.processReplacing(out.data(), 512);
        for (float v : out.channel(0))
            peak = std::max(peak, std::abs(v));
    }
    EXPECT_GT(peak, 0.0f);
    EXPECT_LT(peak, 4.0f);
}

TEST(ThirdPartyPlugin, EffectRecordAndParameterCalls) {
    auto library = openOrSkip(kEqPath);
    if (!library) GTEST_SKIP() << kEqPath << " is missing: install Debian's dpf-plugins-vst";
    PluginInstance eq(library);
    AEffect* effect = eq.effect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->flags & effFlagsIsSynth, 0);
    EXPECT_EQ(eq.dispatch(effGetPlugCategory), kPlugCategEffect);
    EXPECT_EQ(eq.queryText(effGetEffectName), "3 Band EQ");
    // Parameters go through the record's function pointers and come back.
    eq.start();
    eq.setParameter(0, 0.25f);
    const float quarter = eq.getParameter(0);
    eq.setParameter(0, 0.75f);
    EXPECT_GT(eq.getParameter(0), quarter) << eq.queryText(effGetParamName, 0);
}

// Parameter properties as another team's plug-in fills them: the label, the flags and the
// integer range land where our record reads them.
TEST(ThirdPartyPlugin, ParameterPropertiesReadSensibly) {
    auto library = openOrSkip(kNekobiPath);
    if (!library) GTEST_SKIP() << kNekobiPath << " is missing: install Debian's dpf-plugins-vst";
    PluginInstance nekobi(library);
    ASSERT_NE(nekobi.effect(), nullptr);
    const auto waveform = nekobi.parameterProperties(0);
    ASSERT_TRUE(waveform);
    EXPECT_STREQ(waveform->label, "Waveform");
    EXPECT_EQ(waveform->flags, kVstParameterUsesIntegerMinMax);
    EXPECT_EQ(waveform->minInteger, 0);
    EXPECT_EQ(waveform->maxInteger, 1);
    const auto tuning = nekobi.parameterProperties(1);
    ASSERT_TRUE(tuning);
    EXPECT_STREQ(tuning->label, "Tuning");
    EXPECT_EQ(tuning->flags, 0);
}

} // namespace
