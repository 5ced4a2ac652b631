/*
 * Changes several fields away from their defaults, then checks that Reset restores them; password
 * changes are allowed by default, while the other flag goes back to false.
 */
#include "foundation/options/global_options.h"

#include <gtest/gtest.h>

namespace {

TEST(GlobalOptionsTest, ResetRestoresThePolicyDefaults) {
    CGlobalOptions global;
    global.remember_login_forbidden = true;
    global.password_change_allowed = false;
    global.date_format = 1;
    global.text = "x";
    global.Reset();
    EXPECT_FALSE(global.remember_login_forbidden);
    EXPECT_TRUE(global.password_change_allowed);
    EXPECT_EQ(global.date_format, 0);
    EXPECT_EQ(global.first_number, 0);
    EXPECT_EQ(global.second_number, 0);
    EXPECT_EQ(global.text.GetLength(), 0);
}

}  // namespace
