/*
 * Checks the plug-in base class from two sides: its static decibel formatter, run over a table of
 * levels, and the C record from getAeffect(), whose function pointers are called here as a host
 * would call them. A subclass that overrides nothing supplies the record, so the answers are the
 * defaults.
 */
#include "platform/vst/audio_effect_x.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PluginBase, DecibelTextIsEightCharacters) {
    struct Case {
        float value;
        const char* text;
    };
    // Digits are cut, never rounded (0.3 is -10.457574...); the decibels become a float
    // before the cut, so 0.001's -59.9999996 reads as -60.
    const Case cases[] = {
        {0.0f, "  -oo   "},  {-1.0f, "  -oo   "},  {1.0f, "0.000000"},   {0.5f, "-6.02059"},
        {0.25f, "-12.0411"}, {2.0f, "6.020599"},   {10.0f, "20.00000"},  {0.3f, "-10.4575"},
        {0.75f, "-2.49877"}, {0.125f, "-18.0618"}, {0.001f, "-60.0000"}, {1e-30f, "-600.000"},
        {1e30f, "600.0000"},
    };
    for (const Case& c : cases) {
        // Prefilled, so a call that writes nothing fails the comparison.
        char text[16] = "garbage";
        tbx::AudioEffect::dB2string(c.value, text);
        EXPECT_STREQ(text, c.text) << c.value;
        EXPECT_LE(std::string(text).size(), 8u);
    }
}

// The base alone: the answers a plug-in gets without overriding anything.
class BarePlugin : public tbx::AudioEffectX {
  public:
    BarePlugin() : AudioEffectX(nullptr, 4, 3) {}
};

TEST(PluginBase, EntryPointsRefuseForeignRecords) {
    auto* plugin = new BarePlugin;
    AEffect* effect = plugin->getAeffect();
    // The copy differs from the real record in its magic alone, so a refusal can only come from
    // that check.
    AEffect forged = *effect;
    forged.magic = 0;
    EXPECT_EQ(effect->dispatcher(&forged, effGetVstVersion, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(effect->dispatcher(nullptr, effGetVstVersion, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(effect->getParameter(nullptr, 0), 0.0f);
    // These two calls return nothing to compare; the test is that they come back without using the
    // null record.
    effect->setParameter(nullptr, 0, 1.0f);
    effect->processReplacing(nullptr, nullptr, nullptr, 16);
    // The real record answers 2, which shows that the zeros above were refusals and not an
    // unanswered opcode.
    EXPECT_EQ(effect->dispatcher(effect, effGetVstVersion, 0, 0, nullptr, 0.0f), 2);
    // A text opcode with no buffer is refused instead of written through null.
    EXPECT_EQ(effect->dispatcher(effect, effGetEffectName, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f), 1);
}

TEST(PluginBase, WithoutSynthFlagTheCategoryIsUnknownAndFlagsFollowTheSetters) {
    BarePlugin plugin;
    AEffect* effect = plugin.getAeffect();
    EXPECT_EQ(effect->flags, 0);
    EXPECT_EQ(plugin.getPlugCategory(), kPlugCategUnknown);
    plugin.isSynth(true);
    plugin.canProcessReplacing(true);
    plugin.hasVu(true);
    // Setting and then clearing must leave no bit behind, since the flags are compared as a whole.
    plugin.hasVu(false);
    EXPECT_EQ(effect->flags, effFlagsIsSynth | effFlagsCanReplacing);
    EXPECT_EQ(plugin.getPlugCategory(), kPlugCategSynth);
    EXPECT_EQ(effect->numPrograms, 4);
    EXPECT_EQ(effect->numParams, 3);
}

} // namespace
