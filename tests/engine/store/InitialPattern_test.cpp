#include <gtest/gtest.h>

#include "tests/engine/store/PatternEngineFixture.h"

namespace tonvaro {
namespace {

using plist::Dictionary;
using plist::Value;

class InitialPatternTest : public test::PatternEngineTest {};

TEST_F(InitialPatternTest, TheBundleHoldsWhatSavingTheLoadedInitialPatternGives) {
    const Dictionary initial = initialPattern();
    ASSERT_EQ(initial.size(), 17u);
    EXPECT_TRUE(initial.count("_INIT"));
    EXPECT_EQ(initial.at("XNAM"), Value("Init"));

    // The fixture's engine has loaded user slot 0, which has no file.
    ASSERT_TRUE(engine->savePattern(-7));
    Dictionary withoutMark = initial;
    withoutMark.erase("_INIT");
    EXPECT_EQ(stored(-7), withoutMark);

    // A slot without a file counts as empty, also once the unchanged
    // initial pattern has been saved into it.
    EXPECT_EQ(QBPatterns->getEmptyUserPreset(200), 200);
    ASSERT_TRUE(engine->savePattern(200));
    EXPECT_EQ(QBPatterns->getEmptyUserPreset(200), 200);
    test::setNote(*engine, 0, 0, 36);
    ASSERT_TRUE(engine->savePattern(200));
    EXPECT_EQ(QBPatterns->getEmptyUserPreset(200), 201);
}

}  // namespace
}  // namespace tonvaro
