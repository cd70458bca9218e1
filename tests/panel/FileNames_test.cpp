#include <gtest/gtest.h>

#include <string>

#include "panel/FileNames.h"

// Typed names made file names that stay inside their folder.
namespace tonvaro {
namespace {

TEST(ValidateFilename, CleansTypedNames) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"Kick 01", "Kick 01"},
        {"a/b:c?", "a_bc"},
        {"a\\b|c*d", "a_b_cd"},
        {"x<y>z", "x)y(z"},
        {"../x", "_x"},
        {"...", ""},
        {"...", ""},
        {" .hidden", ".hidden"},
        {"  name \n", "name"},
        {"", ""},
        {"   ", ""},
        {std::string("a\0b", 3), "ab"},
        // Names of the folder itself or its parent are no file names.
        {".", ""},
        {" ..", ""},
        {" . ", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(validateFilename(c.in), c.out) << "'" << c.in << "'";
}

}  // namespace
}  // namespace tonvaro
