#include "tests/support/TempDataRoot.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace tonvaro::test {

TempDataRoot::TempDataRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tonvaro-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary data root");
    root_ = pattern;
    if (const char* old = std::getenv("TONVARO_HOME")) previous_ = old;
    setenv("TONVARO_HOME", root_.c_str(), 1);
}

TempDataRoot::~TempDataRoot() {
    if (previous_) {
        setenv("TONVARO_HOME", previous_->c_str(), 1);
    } else {
        unsetenv("TONVARO_HOME");
    }
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

}  // namespace tonvaro::test

namespace {

// Every test process works in a data root of its own, so no test reads or
// writes the user's real data; tests that need a fresh root per test use
// TempDataRoot on top of it.
struct ProcessDataRoot {
    tonvaro::test::TempDataRoot root;
};

const ProcessDataRoot processDataRoot;

}  // namespace
