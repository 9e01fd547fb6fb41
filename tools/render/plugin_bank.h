// A bank moved between the plug-in and a ParameterBank, the way hosts save and
// restore one: program by program, with parameter calls and program names.
#pragma once

#include "programs/fxb_bank.h"
#include "tools/vsthost/plugin_host.h"

#include <string>

namespace tbx::render {

// control: visits every program, then makes the current one current again.
ParameterBank takeBank(host::PluginInstance& plugin);

// control: fills every program of the bank, then applies its current program.
// InputError (problem alone) when the bank was made for another plug-in or
// does not match its numbers of programs and parameters.
void putBank(host::PluginInstance& plugin, const ParameterBank& bank);

// Reading an .fxb file (written with encodeBank and files::PendingFile); InputError
// naming the file.
ParameterBank readBankFile(const std::string& path);

} // namespace tbx::render
