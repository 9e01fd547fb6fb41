// The standard VST parameter bank file (.fxb): a 'CcnK' / 'FxBk' header and one
// 'CcnK' / 'FxCk' program per program, parameter values as big-endian floats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace tbx {

struct BankProgram {
    std::string name; // at most 27 characters survive the file
    std::vector<float> values;
};

struct ParameterBank {
    int32_t pluginId = 0;      // the plug-in's unique id
    int32_t pluginVersion = 0; // the plug-in's version
    int32_t currentProgram = 0;
    std::vector<BankProgram> programs; // all with the same number of values
};

// The largest bank file read: a bank of Tamborix takes some 50 kB, one of 128 programs
// of 1000 parameters half a megabyte.
constexpr std::size_t kLargestBankFile = 64u << 20;

// Version 2 of the layout, which carries the current program.
std::vector<uint8_t> encodeBank(const ParameterBank& bank);

// What is wrong with a bank file's bytes, in words that follow its name: "is cut short in
// program 3".
class BankFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// BankFileError for files that are short, damaged (sizes that
// overflow or disagree, a current program it does not hold), hold a plug-in's own data
// chunk instead of values, or are no bank at all.
ParameterBank decodeBank(std::span<const uint8_t> bytes);

// "TbRx", or the number when the id is not four printable characters.
std::string pluginIdText(int32_t id);

} // namespace tbx
