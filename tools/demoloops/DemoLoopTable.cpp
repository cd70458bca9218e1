/*
 * Reads a small text table strictly: the first malformed row ends the read with no result, so the
 * rows before it are not handed out either. Each line is trimmed, split at its bars and checked
 * before its row is kept.
 */
#include "tools/demoloops/DemoLoopTable.h"

#include <charconv>
#include <fstream>

namespace tonvaro::demoloops {

namespace {

std::string trimmed(const std::string& text) {
    // '\r' counts as blank so that a table saved with CRLF line ends reads the same.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    // Empty fields are kept: "a||4" gives three fields, and "a|b|" gives a third that is empty.
    for (;;) {
        const size_t bar = line.find('|', start);
        out.push_back(trimmed(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
        if (bar == std::string::npos) return out;
        start = bar + 1;
    }
}

// The name is later joined to the output folder with ".wav" added, so "sub/loop" and "../loop" are
// refused.
bool isSafeFileName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.front() != '.';
}

}  // namespace

std::optional<std::vector<DemoLoop>> readDemoLoopTable(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = path.string() + ": cannot be read";
        return std::nullopt;
    }
    std::vector<DemoLoop> loops;
    std::string line;
    // Skipped lines count too, so the number in a message matches a text editor's.
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string text = trimmed(line);
        if (text.empty() || text.front() == '#') continue;
        const std::vector<std::string> f = fields(text);
        DemoLoop loop;
        const bool threeFields = f.size() == 3;
        int bars = 0;
        // The && keeps f[2] from being touched unless there are three fields.
        const bool barsRead = threeFields && std::from_chars(f[2].data(), f[2].data() + f[2].size(), bars).ec ==
                                                 std::errc{};
        if (!barsRead || bars < 1 || bars > 8 || !isSafeFileName(f[0]) || f[1].empty()) {
            if (error) *error = path.string() + ":" + std::to_string(number) + ": expected \"file | pattern | bars 1-8\"";
            return std::nullopt;
        }
        loops.push_back({f[0], f[1], bars});
    }
    return loops;
}

}  // namespace tonvaro::demoloops
