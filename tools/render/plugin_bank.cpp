/*
 * Copies a plug-in's programs into a ParameterBank and back, and decodes such a bank from a file.
 * Parameter and name calls carry no program number, so both directions select a program and then
 * work on whatever is current. Copying in compares the bank's plug-in id and sizes before its
 * first call that changes the plug-in, so a bank refused there leaves the plug-in as it was.
 */
#include "tools/render/plugin_bank.h"

#include "tools/files/file_bytes.h"
#include "tools/files/input_error.h"

#include <new>

namespace tbx::render {

ParameterBank takeBank(host::PluginInstance& plugin) {
    AEffect* effect = plugin.effect();
    ParameterBank bank;
    bank.pluginId = effect->uniqueID;
    bank.pluginVersion = effect->version;
    // Kept before the loop, which moves the current program on each pass; the last dispatch goes
    // back to it.
    bank.currentProgram = static_cast<int32_t>(plugin.dispatch(effGetProgram));
    for (int32_t p = 0; p < effect->numPrograms; ++p) {
        plugin.dispatch(effSetProgram, 0, p);
        BankProgram program;
        program.name = plugin.queryText(effGetProgramName);
        program.values.resize(static_cast<std::size_t>(effect->numParams));
        for (int32_t i = 0; i < effect->numParams; ++i)
            program.values[i] = plugin.getParameter(i);
        bank.programs.push_back(std::move(program));
    }
    plugin.dispatch(effSetProgram, 0, bank.currentProgram);
    return bank;
}

void putBank(host::PluginInstance& plugin, const ParameterBank& bank) {
    AEffect* effect = plugin.effect();
    if (bank.pluginId != effect->uniqueID)
        throw files::InputError("was saved from another plug-in (id " +
                                pluginIdText(bank.pluginId) + ", this one is " +
                                pluginIdText(effect->uniqueID) + ")");
    // Fewer programs are accepted: 8 in the bank and 16 in the plug-in fill programs 0 to 7 and
    // leave 8 to 15 alone. The parameter count below must match exactly.
    if (bank.programs.size() > static_cast<std::size_t>(effect->numPrograms))
        throw files::InputError("holds " + std::to_string(bank.programs.size()) +
                                " programs, the plug-in has " +
                                std::to_string(effect->numPrograms));
    if (bank.programs[0].values.size() != static_cast<std::size_t>(effect->numParams))
        throw files::InputError("holds " + std::to_string(bank.programs[0].values.size()) +
                                " parameters per program, the plug-in has " +
                                std::to_string(effect->numParams));
    for (std::size_t p = 0; p < bank.programs.size(); ++p) {
        const BankProgram& program = bank.programs[p];
        plugin.dispatch(effSetProgram, 0, static_cast<intptr_t>(p));
        for (std::size_t i = 0; i < program.values.size(); ++i)
            plugin.setParameter(static_cast<int32_t>(i), program.values[i]);
        // One character under the limit leaves room for the terminating zero. The copy also gives
        // the dispatcher a writable pointer, which the const bank cannot.
        std::string name = program.name.substr(0, kVstMaxProgNameLen - 1);
        plugin.dispatch(effSetProgramName, 0, 0, name.data());
    }
    // Applying the current program last makes the plug-in load what it refers to.
    plugin.dispatch(effSetProgram, 0, bank.currentProgram);
}

ParameterBank readBankFile(const std::string& path) {
    const std::vector<uint8_t> bytes = files::readFileBytes(path, kLargestBankFile, "a bank file");
    try {
        return decodeBank(bytes);
    } catch (const BankFileError& error) {
        // The decoder is given only bytes, so the path is added here.
        throw files::fileError(path, error.what());
    } catch (const std::bad_alloc&) {
        throw files::fileError(path, "there is not enough memory for its programs");
    }
}

} // namespace tbx::render
