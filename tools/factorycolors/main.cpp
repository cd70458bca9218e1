// Generates "FactoryColors.dat": the Launchpad's colour (0-15) of each
// factory pattern, 128 bytes for each of the banks A-D, from the factory
// pattern sources. Patterns that play on into the next one ("chain next")
// form a group and share a colour, so that a song's patterns stand together
// on the pad grid; each group takes the next colour of the palette. Slots
// past a bank's last pattern keep the default colour.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kBanks = 4, kPatternsPerBank = 128;
constexpr uint8_t kDefaultColor = 6;
// The 16 pattern colours but the last (a dim white, kept for the user).
constexpr int kGroupColors = 15;

// The colour of each pattern in one source, in order.
std::vector<uint8_t> bankColors(std::istream& source, int& nextColor) {
    std::vector<uint8_t> colors;
    bool chainsOn = false;  // the last pattern plays on into this one
    std::string line;
    while (std::getline(source, line)) {
        std::istringstream words(line);
        std::string first, second;
        words >> first >> second;
        if (first == "pattern") {
            if (!colors.empty() && !chainsOn) nextColor = (nextColor + 1) % kGroupColors;
            colors.push_back(uint8_t(nextColor));
            chainsOn = false;
        } else if (first == "chain" && !colors.empty()) {
            chainsOn = second == "next";
        }
    }
    return colors;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tonvaro_factorycolors <factory source folder> <output file>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::array<uint8_t, kBanks * kPatternsPerBank> table;
    table.fill(kDefaultColor);
    int nextColor = 0;
    for (int bank = 0; bank < kBanks; ++bank) {
        const auto path = folder / (std::string("Patterns") + char('A' + bank) + ".txt");
        std::ifstream source(path);
        if (!source) {
            std::cerr << path.string() << ": cannot be read\n";
            return 1;
        }
        const std::vector<uint8_t> colors = bankColors(source, nextColor);
        if (colors.size() > size_t(kPatternsPerBank)) {
            std::cerr << path.string() << ": more than " << kPatternsPerBank << " patterns\n";
            return 1;
        }
        std::copy(colors.begin(), colors.end(), table.begin() + bank * kPatternsPerBank);
        nextColor = (nextColor + 1) % kGroupColors;  // a bank starts a new group
    }
    const std::filesystem::path output = argv[2];
    const auto temporary = std::filesystem::path(output.string() + ".tmp");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(table.data()), std::streamsize(table.size()));
        if (!out) {
            std::cerr << temporary.string() << ": cannot be written\n";
            return 1;
        }
    }
    std::filesystem::rename(temporary, output);
    return 0;
}
