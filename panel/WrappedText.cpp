/*
 * Fills lines greedily: characters gather into a word, and a blank, a newline or the text's end
 * moves that word onto the current line.
 */
#include "panel/WrappedText.h"

namespace tonvaro {

std::string wrappedText(const std::string& text, double width, const std::function<double(const std::string&)>& measure) {
    std::string out, line, word;
    auto flushWord = [&] {
        if (word.empty()) return;
        std::string candidate = line.empty() ? word : line + " " + word;
        // An empty line takes its word unmeasured, so an overlong word gets no blank line before
        // it.
        if (!line.empty() && measure(candidate) > width) {
            out += line + "\n";
            line = word;
        } else {
            line = std::move(candidate);
        }
        word.clear();
    };
    for (char c : text) {
        if (c == ' ') {
            flushWord();
        } else if (c == '\n') {
            flushWord();
            out += line + "\n";
            line.clear();
        } else {
            word += c;
        }
    }
    flushWord();
    return out + line;
}

}  // namespace tonvaro
