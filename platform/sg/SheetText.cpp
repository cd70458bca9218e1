/*
 * Turns brace-and-comma text into a fixed count of numbers, from which rectangles, points and
 * sizes are built.
 */
#include "platform/sg/SheetText.h"

#include <cstdlib>
#include <string>

namespace tonvaro::sg {

std::vector<double> numbersFromSheetText(std::string_view text, std::size_t count) {
    std::string bare;
    for (char c : text)
        if (c != '{' && c != '}') bare += c;
    std::vector<double> numbers;
    std::size_t start = 0;
    // A trailing comma leaves start equal to the length, which substr() still accepts, giving an
    // empty piece that reads as 0.
    while (numbers.size() < count && start <= bare.size()) {
        std::size_t comma = bare.find(',', start);
        std::string piece = bare.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        numbers.push_back(std::strtod(piece.c_str(), nullptr));  // skips leading space, 0 without digits
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // The callers index the result unchecked, so it must hold exactly count numbers: "{5}" read as
    // a point gives (5, 0).
    numbers.resize(count, 0.0);
    return numbers;
}

Rect rectFromSheetText(std::string_view text) {
    auto n = numbersFromSheetText(text, 4);
    return {n[0], n[1], n[2], n[3]};
}

Point pointFromSheetText(std::string_view text) {
    auto n = numbersFromSheetText(text, 2);
    return {n[0], n[1]};
}

Size sizeFromSheetText(std::string_view text) {
    auto n = numbersFromSheetText(text, 2);
    return {n[0], n[1]};
}

}  // namespace tonvaro::sg
