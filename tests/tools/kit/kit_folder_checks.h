// What a folder tbx-kit made must do: every channel of its kit file sounds when its note is
// played through tbx-render, and its bank plays exactly as its kit file.
#pragma once

#include "tests/support/sound_files.h"
#include "tests/support/tool_runner.h"
#include "tests/tools/render/midi_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tbx::testing {

inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class KitFolderChecks : public ToolFolder {
  protected:
    static constexpr int kRate = 48000;
    static constexpr double kStepSeconds = 0.5; // a quarter note at the files' 120 bpm

    struct KitLine {
        std::string text;
        int note = -1;
    };

    std::vector<KitLine> kitLines(const std::string& kit) const {
        std::vector<KitLine> lines;
        for (const std::string& line : linesOf(fileText(path(kit + "/kit.txt")))) {
            if (line.empty() || line[0] == '#') continue;
            const std::size_t note = line.find(" fwd=");
            EXPECT_NE(note, std::string::npos) << line;
            lines.push_back({line, note == std::string::npos ? -1 : std::atoi(&line[note + 5])});
        }
        return lines;
    }

    // A quarter note each on the drum channel, in the kit file's order.
    std::string notesFile(const std::string& kit, const std::vector<KitLine>& lines) const {
        Bytes events;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto n = static_cast<uint8_t>(lines[i].note);
            // Delta 0 for the first note, then 480 ticks (0x83 0x60) each.
            events = events + (i == 0 ? Bytes{0x00} : Bytes{0x83, 0x60}) + Bytes{0x99, n, 127};
            events = events + Bytes{0x10, 0x89, n, 0};
        }
        const std::string file = path(kit + "-notes.mid");
        const Bytes bytes = midiHeader(0, 1, 480) + midiTrack(events + kEndOfTrack);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    ToolRun renderKit(const std::vector<std::string>& source, const std::string& midi,
                      const std::string& out, std::size_t notes) const {
        std::vector<std::string> arguments = source;
        for (const std::string& a :
             {std::string("--midi"), midi, std::string("-o"), out, std::string("--mix"),
              std::string("--rate"), std::to_string(kRate), std::string("--length"),
              std::to_string(kStepSeconds * static_cast<double>(notes) + 0.5)})
            arguments.push_back(a);
        return run(TBX_RENDER_PATH, arguments);
    }

    // Every channel heard on its own: the kit file again with all channels in one mute
    // group, so each note cuts the one before and its quarter holds only its own sound.
    void expectEveryChannelSounds(const std::string& kit) const {
        const std::vector<KitLine> lines = kitLines(kit);
        ASSERT_FALSE(lines.empty());
        std::string choked;
        for (KitLine line : lines) {
            const std::size_t group = line.text.find(" mute=");
            EXPECT_NE(group, std::string::npos) << line.text;
            if (group != std::string::npos) line.text[group + 6] = '1';
            choked += line.text + "\n";
        }
        const std::string chokedFile = path(kit + "/choked.txt");
        std::ofstream(chokedFile) << choked;
        const std::string midi = notesFile(kit, lines);
        const ToolRun r =
            renderKit({"--kit", chokedFile}, midi, path(kit + "-each.wav"), lines.size());
        std::filesystem::remove(chokedFile);
        ASSERT_EQ(r.status, 0) << r.err;
        const ReadBack sound = readSoundBack(path(kit + "-each.wav"));
        ASSERT_EQ(sound.info.channels, 2);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto from = static_cast<std::size_t>((kStepSeconds * i + 0.002) * kRate) * 2;
            const auto to = static_cast<std::size_t>((kStepSeconds * (i + 1) - 0.01) * kRate) * 2;
            float peak = 0.0f;
            for (std::size_t v = from; v < to && v < sound.values.size(); ++v)
                peak = std::max(peak, std::abs(sound.values[v]));
            EXPECT_GT(peak, 1e-4f) << kit << ": silent: " << lines[i].text;
        }
        std::filesystem::remove(path(kit + "-each.wav"));
        std::filesystem::remove(midi);
    }

    // The bank carries the same kit: the same render, value for value.
    void expectTheBankPlaysAsTheKitFile(const std::string& kit) const {
        const std::vector<KitLine> lines = kitLines(kit);
        const std::string midi = notesFile(kit, lines);
        const ToolRun byKit = renderKit({"--kit", path(kit + "/kit.txt")}, midi,
                                        path(kit + "-kit.wav"), lines.size());
        ASSERT_EQ(byKit.status, 0) << byKit.err;
        const ToolRun byBank = renderKit({"--bank", path(kit + "/kit.fxb")}, midi,
                                         path(kit + "-bank.wav"), lines.size());
        ASSERT_EQ(byBank.status, 0) << byBank.err;
        // The values, not the files' bytes: a float WAV's peak chunk holds the time it was
        // written.
        const ReadBack byKitSound = readSoundBack(path(kit + "-kit.wav"));
        const ReadBack byBankSound = readSoundBack(path(kit + "-bank.wav"));
        EXPECT_EQ(byKitSound.info.frames, byBankSound.info.frames);
        EXPECT_TRUE(byKitSound.values == byBankSound.values) << kit << ": the renders differ";
        for (const char* end : {"-kit.wav", "-bank.wav"})
            std::filesystem::remove(path(kit + end));
        std::filesystem::remove(midi);
    }
};

} // namespace tbx::testing
