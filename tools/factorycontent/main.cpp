// Writes the factory pattern banks "PatternsA"-"PatternsD" and the factory
// part presets "PartPresets" from their text sources: each pattern and
// preset is played into an engine and stored by the engine's own saver, so
// that loading and saving a factory pattern gives it back unchanged.
//
// The engine runs in a data root of its own, so that nothing of the user's
// data is read or written. It reads the sound bank and wavetables from the
// resource folder, never this tool's own outputs: patterns are built in a
// scratch slot, presets on a part of an emptied pattern.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/core/QBDSP.h"
#include "platform/plist/Plist.h"
#include "tools/factorycontent/ContentBuilder.h"
#include "tools/factorycontent/SourceReader.h"

namespace {

namespace fs = std::filesystem;
using namespace tonvaro;
using namespace tonvaro::factorycontent;

constexpr int kBanks = 4;

// A temporary data root for the engine, removed when the tool ends.
class ScratchDataRoot {
public:
    ScratchDataRoot() {
        std::string pattern = (fs::temp_directory_path() / "tonvaro-factorycontent-XXXXXX").string();
        if (mkdtemp(pattern.data())) root_ = pattern;
        if (!root_.empty()) setenv("TONVARO_HOME", root_.c_str(), 1);
    }
    ~ScratchDataRoot() {
        std::error_code ignored;
        if (!root_.empty()) fs::remove_all(root_, ignored);
    }
    bool ok() const { return !root_.empty(); }

private:
    fs::path root_;
};

std::ifstream openSource(const fs::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path.string() + ": cannot be read");
    return in;
}

plist::Array patternBank(QBDSP& engine, const fs::path& source, const fs::path& resources) {
    std::ifstream in = openSource(source);
    ContentBuilder builder(engine, resources, source.string());
    plist::Array bank;
    for (const PatternSpec& pattern : readPatternBank(in, source.string())) bank.emplace_back(builder.pattern(pattern));
    return bank;
}

plist::Dictionary partPresets(QBDSP& engine, const fs::path& source, const fs::path& resources) {
    std::ifstream in = openSource(source);
    ContentBuilder builder(engine, resources, source.string());
    plist::Dictionary lists;
    for (const PresetBankSpec& list : readPartPresets(in, source.string())) {
        plist::Array presets;
        for (std::size_t i = 0; i < list.presets.size(); ++i)
            presets.emplace_back(builder.partPreset(list.presets[i], list.letter - 'A', int(i)));
        lists[std::string(1, list.letter)] = std::move(presets);
    }
    return lists;
}

// Every output, built before any is written, so that a bad source leaves
// the resource folder as it was.
std::map<std::string, plist::Value> buildAll(const fs::path& sources, const fs::path& resources) {
    auto engine = QBDSP::create();
    std::map<std::string, plist::Value> outputs;
    for (int bank = 0; bank < kBanks; ++bank) {
        const std::string name = std::string("Patterns") + char('A' + bank);
        outputs[name] = patternBank(*engine, sources / (name + ".txt"), resources);
    }
    outputs["PartPresets"] = partPresets(*engine, sources / "PartPresets.txt", resources);
    return outputs;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <source folder> <resource folder>\n", argv[0]);
        return 2;
    }
    ScratchDataRoot root;
    if (!root.ok()) {
        std::fprintf(stderr, "cannot create a temporary data root\n");
        return 1;
    }
    std::map<std::string, plist::Value> outputs;
    try {
        outputs = buildAll(argv[1], argv[2]);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    for (const auto& [name, value] : outputs) {
        std::string error;
        if (!plist::writeFileAtomic(fs::path(argv[2]) / (name + ".plist"), value, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
