/*
 * Cleans a typed name character by character, then strips leading dots, trims the ends and empties
 * what would still name a folder.
 */
#include "panel/FileNames.h"

namespace tonvaro {

std::string validateFilename(std::string_view text) {
    std::string name;
    name.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '/':
            case '\\':
            case '|': name += '_'; break;
            case ':':
            case '?':
            case '*':
            case '\0': break;
            case '>': name += '('; break;
            case '<': name += ')'; break;
            default: name += c;
        }
    }
    // The last character is never stripped: "..a/b" ends as "a_b", but "..." ends as ".", which
    // the check for folder names then empties.
    size_t first = 0;
    while (name.size() - first >= 2 && name[first] == '.') ++first;
    name.erase(0, first);
    const char* blanks = " \t\n\r\v\f";
    const size_t begin = name.find_first_not_of(blanks);
    if (begin == std::string::npos) return {};
    name = name.substr(begin, name.find_last_not_of(blanks) - begin + 1);
    // "." and ".." name the folder itself and its parent, never a file.
    if (name == "." || name == "..") name.clear();
    return name;
}

}  // namespace tonvaro
