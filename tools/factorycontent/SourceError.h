#pragma once

#include <stdexcept>
#include <string>

namespace tonvaro::factorycontent {

// A problem in a source file, reported as "file:line: message".
class SourceError : public std::runtime_error {
public:
    SourceError(const std::string& file, int line, const std::string& message)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + message), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

}  // namespace tonvaro::factorycontent
