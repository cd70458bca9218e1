#include "app/export/ExportFileName.h"

namespace tonvaro {

std::string validateExportName(std::string_view typed) {
    std::string name;
    name.reserve(typed.size());
    for (const char c : typed) {
        switch (c) {
            case '/':
            case '\\':
            case '|': name += '_'; break;
            case ':':
            case '?':
            case '*': break;
            case '>': name += '('; break;
            case '<': name += ')'; break;
            default: name += c;
        }
    }
    size_t first = 0;
    while (name.size() - first >= 2 && name[first] == '.') ++first;
    name.erase(0, first);
    const char* blanks = " \t\n\r\v\f";
    const size_t begin = name.find_first_not_of(blanks);
    if (begin == std::string::npos) return {};
    return name.substr(begin, name.find_last_not_of(blanks) - begin + 1);
}

std::optional<std::string> exportEntryName(std::string_view typed) {
    std::string name = validateExportName(typed);
    // A NUL would cut the name short at the system call.
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos) return std::nullopt;
    return name;
}

}  // namespace tonvaro
