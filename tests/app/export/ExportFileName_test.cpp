/*
 * Feeds a table of typed names to exportEntryName and compares the cleaned name and whether there
 * is one.
 */
#include <gtest/gtest.h>

#include "app/export/ExportFileName.h"

// Typed names made file names that stay inside their folder.
namespace tonvaro {
namespace {

TEST(ExportFileName, TypedNamesAreCleanedAndNamesOfTheFolderItselfRefused) {
    struct Case {
        const char* typed;
        const char* cleaned;
        bool usable;
    };
    // Leading dots go from "..x" but stay in " .hidden", where a space comes before the dot.
    const Case cases[] = {
        {"My Beat", "My Beat", true},
        {"a/b:c?", "a_bc", true},
        {"<x>|y*", ")x(_y", true},
        {"  spaced \n", "spaced", true},
        {"..x", "x", true},
        {" .hidden", ".hidden", true},
        {"../../etc/passwd", "_.._etc_passwd", true},
        {"..", "", false},
        {".", "", false},
        {"", "", false},
        {" \t", "", false},
    };
    for (const Case& c : cases) {
        // A refused name also compares equal to "" here, so the next check is what proves the
        // refusal.
        EXPECT_EQ(exportEntryName(c.typed).value_or(""), c.cleaned) << "'" << c.typed << "'";
        EXPECT_EQ(exportEntryName(c.typed).has_value(), c.usable) << "'" << c.typed << "'";
    }
}

}  // namespace
}  // namespace tonvaro
