#include "platform/files/ScratchDataRoot.h"

#include <cstdlib>
#include <stdexcept>

namespace tonvaro::files {

ScratchDataRoot::ScratchDataRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tonvaro-scratch-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary data root");
    root_ = pattern;
    if (const char* old = std::getenv("TONVARO_HOME")) previous_ = old;
    setenv("TONVARO_HOME", root_.c_str(), 1);
}

ScratchDataRoot::~ScratchDataRoot() {
    if (previous_) {
        setenv("TONVARO_HOME", previous_->c_str(), 1);
    } else {
        unsetenv("TONVARO_HOME");
    }
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

}  // namespace tonvaro::files
