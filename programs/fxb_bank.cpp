/*
 * Turns a ParameterBank into the bytes of an .fxb parameter bank and back. encodeBank computes the
 * sizes first, then appends the header and each program through Writer; decodeBank walks the same
 * layout with Reader and throws BankFileError at the first thing that does not fit. Both helpers
 * put the most significant byte first, whatever the machine's own order. Reader checks no bounds
 * itself, so decodeBank has to call has before each run of reads. The layout is written out in
 * both functions, and a change to one needs the same change in the other.
 */
#include "programs/fxb_bank.h"

#include "platform/vst/vst2_abi.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace tbx {
namespace {

constexpr int32_t kChunkMagic = vstFourCC('C', 'c', 'n', 'K');
constexpr int32_t kBankMagic = vstFourCC('F', 'x', 'B', 'k');
constexpr int32_t kChunkBankMagic = vstFourCC('F', 'B', 'C', 'h');
constexpr int32_t kProgramMagic = vstFourCC('F', 'x', 'C', 'k');
constexpr int32_t kChunkProgramMagic = vstFourCC('F', 'P', 'C', 'h');
// The 128 bytes are the current program's word and 124 zeros. Every size field in the file leaves
// out its own chunk's first 8 bytes, the magic and the size itself.
constexpr std::size_t kBankHeaderSize = 156;   // 7 words and 128 bytes
constexpr std::size_t kProgramHeaderSize = 56; // 7 words and a 28-byte name
constexpr std::size_t kNameFieldSize = 28;

class Writer {
  public:
    void word(int32_t value) {
        const auto v = static_cast<uint32_t>(value);
        // Takes the top byte first: 56 becomes 00 00 00 38. This also makes the packed
        // four-character codes come out as readable text.
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(v >> shift));
    }
    void real(float value) { word(std::bit_cast<int32_t>(value)); }
    // Fills exactly field bytes and keeps the last one 0, so a 30-character name in a 28-byte
    // field is cut to 27.
    void text(const std::string& value, std::size_t field) {
        for (std::size_t i = 0; i < field; ++i)
            bytes.push_back(i + 1 < field && i < value.size() ? static_cast<uint8_t>(value[i]) : 0);
    }
    void zeros(std::size_t count) { bytes.insert(bytes.end(), count, 0); }
    std::vector<uint8_t> bytes;
};

class Reader {
  public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    // The subtraction is unsigned and holds only while at_ is within the data. One unchecked read
    // or skip past the end would wrap it to a huge number, and every later check would pass.
    bool has(std::size_t count) const { return bytes_.size() - at_ >= count; }
    int32_t word() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | bytes_[at_++];
        return static_cast<int32_t>(value);
    }
    float real() { return std::bit_cast<float>(word()); }
    // Consumes the whole field but returns the text up to its first zero. strnlen keeps a name
    // without a terminator from running into the values behind it.
    std::string text(std::size_t field) {
        const char* start = reinterpret_cast<const char*>(bytes_.data() + at_);
        at_ += field;
        return std::string(start, strnlen(start, field));
    }
    void skip(std::size_t count) { at_ += count; }
    std::size_t at() const { return at_; }

  private:
    std::span<const uint8_t> bytes_;
    std::size_t at_ = 0;
};

} // namespace

std::string pluginIdText(int32_t id) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((static_cast<uint32_t>(id) >> shift) & 0xFF);
        // One unprintable byte turns the whole id into a decimal number: 0x41626364 gives 'Abcd'
        // in quotes, 7 gives 7. A byte of 0x80 or more is caught whether char is signed (below
        // 0x20) or not (above 0x7E).
        if (c < 0x20 || c > 0x7E) return std::to_string(id);
        text += c;
    }
    return "'" + text + "'";
}

// The first program sets the value count for all, since decodeBank refuses programs of different
// lengths: a shorter one is filled up with 0.0, a longer one cut. A bank without programs gives a
// bare header, which decodeBank refuses too.
std::vector<uint8_t> encodeBank(const ParameterBank& bank) {
    const std::size_t valueCount = bank.programs.empty() ? 0 : bank.programs[0].values.size();
    const std::size_t programSize = kProgramHeaderSize + 4 * valueCount;
    Writer out;
    out.word(kChunkMagic);
    // One program of 2 values takes 56 + 8 = 64 bytes, the file 156 + 64 = 220. This field then
    // holds 212 and the program's own holds 56.
    out.word(static_cast<int32_t>(kBankHeaderSize + programSize * bank.programs.size() - 8));
    out.word(kBankMagic);
    // Must be 2: decodeBank ignores the current program in a version 1 bank.
    out.word(2);
    out.word(bank.pluginId);
    out.word(bank.pluginVersion);
    out.word(static_cast<int32_t>(bank.programs.size()));
    out.word(bank.currentProgram);
    out.zeros(124);
    for (const BankProgram& program : bank.programs) {
        out.word(kChunkMagic);
        out.word(static_cast<int32_t>(programSize - 8));
        out.word(kProgramMagic);
        out.word(1);
        out.word(bank.pluginId);
        out.word(bank.pluginVersion);
        out.word(static_cast<int32_t>(valueCount));
        out.text(program.name, kNameFieldSize);
        for (std::size_t i = 0; i < valueCount; ++i)
            out.real(i < program.values.size() ? program.values[i] : 0.0f);
    }
    // bytes is a member of a local, not a local itself, so without the move the vector would be
    // copied.
    return std::move(out.bytes);
}

// Throws on damage and never returns a partly read bank. The messages have no subject ("is cut
// short inside its header"), and new ones should keep that form. Whether the bank suits a given
// plug-in is not judged here; the caller has pluginId for that.
ParameterBank decodeBank(std::span<const uint8_t> bytes) {
    Reader in(bytes);
    if (!in.has(12)) throw BankFileError("is too short to be a bank file");
    const int32_t magic = in.word();
    const int32_t byteSize = in.word();
    const int32_t kind = in.word();
    if (magic != kChunkMagic) throw BankFileError("is not a VST bank file (no 'CcnK' header)");
    if (kind == kChunkBankMagic)
        throw BankFileError("holds a plug-in's own data chunk ('FBCh'), not parameter values");
    if (kind == kProgramMagic || kind == kChunkProgramMagic)
        throw BankFileError("is a single program (.fxp), not a bank");
    if (kind != kBankMagic) throw BankFileError("is not a parameter bank (no 'FxBk')");
    // The size counts the bytes after its own field; a signed 32-bit field that reads
    // negative has overflowed.
    if (byteSize < 0)
        throw BankFileError("is damaged: its header's size field " +
                            std::to_string(static_cast<uint32_t>(byteSize)) +
                            " overflows (above 2 GiB)");
    // Widened before the 8 is added, as a field near the int32_t limit would overflow otherwise.
    // Only a file shorter than promised is refused; extra bytes at its end are ignored.
    if (static_cast<std::size_t>(byteSize) + 8 > bytes.size())
        throw BankFileError("is cut short: its header promises " + std::to_string(byteSize + 8LL) +
                            " bytes, the file has " + std::to_string(bytes.size()));
    if (!in.has(kBankHeaderSize - 12)) throw BankFileError("is cut short inside its header");

    ParameterBank bank;
    const int32_t version = in.word();
    if (version != 1 && version != 2)
        throw BankFileError("has bank version " + std::to_string(version) + "; 1 and 2 are known");
    bank.pluginId = in.word();
    bank.pluginVersion = in.word();
    const int32_t programCount = in.word();
    const int32_t current = in.word();
    in.skip(124);
    if (programCount < 1 || programCount > 4096)
        throw BankFileError("claims " + std::to_string(programCount) + " programs");
    // Version 1 has no current program; the field is unused there.
    if (version == 2 && (current < 0 || current >= programCount))
        throw BankFileError("is damaged: its current program is " + std::to_string(current) +
                            ", it holds programs 0 to " + std::to_string(programCount - 1));
    bank.currentProgram = version == 2 ? current : 0;

    for (int32_t p = 0; p < programCount; ++p) {
        // Counted from 1 for the reader of the message, while the current program's message above
        // counts from 0.
        const std::string where = "program " + std::to_string(p + 1);
        if (!in.has(kProgramHeaderSize)) throw BankFileError("is cut short at " + where);
        const int32_t programMagic = in.word();
        const int32_t programSize = in.word();
        const int32_t programKind = in.word();
        in.skip(4); // the program layout's version
        const int32_t programId = in.word();
        in.skip(4); // the plug-in's version again
        const int32_t valueCount = in.word();
        if (programMagic != kChunkMagic || programKind != kProgramMagic)
            throw BankFileError("is damaged: " + where + " has no 'CcnK' / 'FxCk' header");
        if (programId != bank.pluginId)
            throw BankFileError("is damaged: " + where + " belongs to plug-in " +
                                pluginIdText(programId) + ", the bank to " +
                                pluginIdText(bank.pluginId));
        // The limit also keeps the size below within int32_t: 65536 values give 48 + 262144 =
        // 262192.
        if (valueCount < 0 || valueCount > 65536)
            throw BankFileError("is damaged: " + where + " claims " + std::to_string(valueCount) +
                                " values");
        const int32_t valuesSize = static_cast<int32_t>(kProgramHeaderSize - 8) + 4 * valueCount;
        if (programSize != valuesSize)
            throw BankFileError("is damaged: " + where + " has a wrong size: its size field " +
                                "gives " + std::to_string(programSize) + " bytes, its " +
                                std::to_string(valueCount) + " values take " +
                                std::to_string(valuesSize));
        // The first program has nothing to be compared with: programs is still empty then, and
        // programs[0] would be out of range.
        if (p > 0 && static_cast<std::size_t>(valueCount) != bank.programs[0].values.size())
            throw BankFileError("is damaged: its programs hold different numbers of values");
        BankProgram program;
        program.name = in.text(kNameFieldSize);
        // Comes before the resize, so a false count cannot make the vector larger than the file's
        // own data.
        if (!in.has(4 * static_cast<std::size_t>(valueCount)))
            throw BankFileError("is cut short in " + where);
        program.values.resize(static_cast<std::size_t>(valueCount));
        for (float& value : program.values) {
            value = in.real();
            // Infinities are refused along with NaN. A finite value outside 0..1 passes unchanged.
            if (!std::isfinite(value))
                throw BankFileError("is damaged: " + where + " holds a value that is not a number");
        }
        bank.programs.push_back(std::move(program));
    }
    // Catches a size field that is too small, which the earlier check lets through: with 200 in
    // the 220-byte example, 208 bytes are promised but 220 were read.
    if (in.at() > static_cast<std::size_t>(byteSize) + 8)
        throw BankFileError("is damaged: its header's size field gives " +
                            std::to_string(byteSize + 8LL) + " bytes, its programs take " +
                            std::to_string(in.at()));
    return bank;
}

} // namespace tbx
