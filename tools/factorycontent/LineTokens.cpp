/*
 * Scans the line once from left to right, and each turn consumes a blank, a quoted text or a word,
 * so the scan moves forward until the line or a comment ends it.
 */
#include "tools/factorycontent/LineTokens.h"

#include <cctype>

namespace tonvaro::factorycontent {

std::optional<std::vector<Token>> tokenizeLine(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // There is no escape for a quote inside a quoted text. An empty pair gives an empty
            // token, still marked as quoted.
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            tokens.push_back({std::string(line.substr(i + 1, close - i - 1)), true});
            i = close + 1;
        } else {
            // A quote also ends a word, so wave"Saw" gives the word wave and then the quoted text
            // Saw.
            std::size_t end = i;
            // '#' inside a word is a sharp (F#3), not a comment.
            while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])) && line[end] != '"')
                ++end;
            tokens.push_back({std::string(line.substr(i, end - i)), false});
            i = end;
        }
    }
    return tokens;
}

}  // namespace tonvaro::factorycontent
