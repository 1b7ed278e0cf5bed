#include <gtest/gtest.h>

#include "Runtime/Core/Log.h"

TEST(Log, CallbackAndConsoleTypesFollowModeBits)
{
    EXPECT_EQ(CallbackLogTypeForMode(0x20104), kLogTypeException);
    EXPECT_EQ(CallbackLogTypeForMode(1), kLogTypeError);
    EXPECT_EQ(CallbackLogTypeForMode(0x200), kLogTypeWarning);
    EXPECT_EQ(CallbackLogTypeForMode(4), kLogTypeLog);
    EXPECT_EQ(ConsoleLogTypeForMode(4), kLogTypeLog);
    EXPECT_EQ(ConsoleLogTypeForMode(1), kLogTypeError);
}
