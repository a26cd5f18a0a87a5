#include <gtest/gtest.h>

#include "qeloptions/option_sheet.h"

TEST(OptionHintFlags, FollowTheMask) { EXPECT_EQ(qel::OptionHintFlags(0x3F), 0x1Fu); }
