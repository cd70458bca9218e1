#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tonvaro::factorycontent {

struct Token {
    std::string text;
    bool quoted = false;
};

// Splits one source line into words and "quoted strings"; '#' at the start
// of a word starts a comment (inside a word it is a sharp: F#3). Gives none
// for a quote left open.
std::optional<std::vector<Token>> tokenizeLine(std::string_view line);

}  // namespace tonvaro::factorycontent
