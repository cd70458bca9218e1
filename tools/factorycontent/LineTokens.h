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

// Splits one source line into words and "quoted strings"; '#' outside quotes
// starts a comment. Gives none for a quote left open.
std::optional<std::vector<Token>> tokenizeLine(std::string_view line);

}  // namespace tonvaro::factorycontent
