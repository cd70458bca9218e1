#pragma once

#include <functional>
#include <string>

namespace tonvaro {

// Breaks a text into lines no wider than `width` at blanks, measuring each
// candidate line with `measure`; the text's own line breaks stay, and a
// word wider than the width keeps a line of its own.
std::string wrappedText(const std::string& text, double width, const std::function<double(const std::string&)>& measure);

}  // namespace tonvaro
