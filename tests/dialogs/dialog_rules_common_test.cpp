#include <gtest/gtest.h>

#include "dialogs/dialog_rules_common.h"

namespace {

TEST(DialogRulesCommon, TypedLimitNeverCutsLongerProgramText) {
    EXPECT_TRUE(TypedTextFits(10, 44, 44));
    EXPECT_FALSE(TypedTextFits(44, 45, 44));
    EXPECT_TRUE(TypedTextFits(60, 59, 44));   // shortening a long canonical text
    EXPECT_FALSE(TypedTextFits(59, 60, 44));  // but never growing it while above the limit
}

TEST(DialogRulesCommon, BoxNumbers) {
    EXPECT_EQ(ReadBoxNumber(""), 0);
    EXPECT_EQ(ReadBoxNumber("42"), 42);
    EXPECT_EQ(ReadBoxNumber("-7"), -7);
    EXPECT_EQ(ReadBoxNumber("12ab"), 12);
    EXPECT_EQ(ReadBoxNumber("x"), 0);
    EXPECT_EQ(ReadBoxNumber("99999999999"), 2147483647);
}

}  // namespace
