/*
 * Checks that takeBank and putBank carry all of a plug-in's programs from one instance to another.
 * The first test sends them from the source through takeBank, encodeBank, decodeBank and putBank
 * to the target, then compares the two program by program. The second alters a taken bank in three
 * ways and expects putBank to throw InputError for each. Parameter and name calls act on the
 * current program, so effSetProgram has to come before them.
 */
#include "programs/fxb_bank.h"
#include "tests/support/tamborix_host.h"
#include "tools/files/input_error.h"
#include "tools/render/plugin_bank.h"

#include <gtest/gtest.h>

#include <string>

using tbx::decodeBank;
using tbx::encodeBank;
using tbx::ParameterBank;
using tbx::files::InputError;
using tbx::testing::newTamborix;

namespace {

// The name is taken by value because dispatch wants a pointer to writable text.
void rename(tbx::host::PluginInstance& plugin, std::string name) {
    plugin.dispatch(effSetProgramName, 0, 0, name.data());
}

TEST(PluginBank, ABankThroughAFileRestoresEveryParameterAndName) {
    auto source = newTamborix();
    ASSERT_TRUE(source && source->effect());
    source->start();
    // Program 3: a few settings of every kind; program 31: a name only.
    source->dispatch(effSetProgram, 0, 3);
    rename(*source, "Funk kit");
    // Parameters lie in runs of 48, one for each channel: 49 is 48 + 1, the pan of channel 2, and
    // 200 is 192 + 8, the forward root of channel 9.
    source->setParameter(0, 0.25f);    // volume ch 1
    source->setParameter(49, 0.125f);  // pan ch 2
    source->setParameter(100, 2.0f);   // mute group ch 5
    source->setParameter(150, 3.0f);   // output ch 7
    source->setParameter(200, 100.0f); // forward root ch 9
    source->setParameter(250, 12.0f);  // reverse root ch 11
    source->dispatch(effSetProgram, 0, 31);
    rename(*source, "Last");
    source->dispatch(effSetProgram, 0, 3);

    // The bank passes through its file form in memory; nothing is written to disk.
    const ParameterBank bank = decodeBank(encodeBank(tbx::render::takeBank(*source)));
    EXPECT_EQ(source->dispatch(effGetProgram), 3); // saving leaves the current program current
    EXPECT_EQ(bank.currentProgram, 3);
    ASSERT_EQ(bank.programs.size(), 32u);

    auto target = newTamborix();
    ASSERT_TRUE(target && target->effect());
    target->start();
    tbx::render::putBank(*target, bank);
    EXPECT_EQ(target->dispatch(effGetProgram), 3);
    for (int32_t p = 0; p < 32; ++p) {
        source->dispatch(effSetProgram, 0, p);
        target->dispatch(effSetProgram, 0, p);
        EXPECT_EQ(target->queryText(effGetProgramName), source->queryText(effGetProgramName)) << p;
        // The first difference ends the test, as 32 programs of 384 values could otherwise report
        // thousands.
        for (int32_t i = 0; i < 384; ++i)
            ASSERT_EQ(target->getParameter(i), source->getParameter(i))
                << "program " << p << " parameter " << i;
    }
    // The loop left program 31 current, so program 3 is chosen again before its values are read.
    target->dispatch(effSetProgram, 0, 3);
    EXPECT_EQ(target->getParameter(200), 100.0f);
    EXPECT_EQ(target->queryText(effGetParamDisplay, 150), "sub 5/6");
}

TEST(PluginBank, ABankOfAnotherPluginOrShapeIsRefused) {
    auto plugin = newTamborix();
    ASSERT_TRUE(plugin && plugin->effect());
    plugin->start();
    ParameterBank bank = tbx::render::takeBank(*plugin);

    ParameterBank foreign = bank;
    foreign.pluginId = 0x4B617273; // 'Kars'
    ParameterBank tooMany = bank;
    // The extra program is a copy of the first, so only the count is wrong.
    tooMany.programs.resize(33, bank.programs[0]);
    ParameterBank narrow = bank;
    for (auto& program : narrow.programs)
        program.values.resize(100);

    const std::pair<const ParameterBank*, const char*> cases[] = {
        {&foreign, "was saved from another plug-in (id 'Kars', this one is 'TbRx')"},
        {&tooMany, "holds 33 programs, the plug-in has 32"},
        {&narrow, "holds 100 parameters per program, the plug-in has 384"},
    };
    for (const auto& [refused, message] : cases) {
        try {
            tbx::render::putBank(*plugin, *refused);
            ADD_FAILURE() << message << ": accepted";
        } catch (const tbx::files::InputError& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }
}

} // namespace
