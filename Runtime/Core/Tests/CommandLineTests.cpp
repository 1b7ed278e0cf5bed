#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/Log.h"

namespace
{
void RunWith(std::initializer_list<const char*> arguments)
{
    std::vector<const char*> argv(arguments);
    SetupCommandLine(int(argv.size()), argv.data());
}

class CommandLineTest : public ::testing::Test
{
protected:
    void SetUp() override { SetStackTraceLogType(kStackTraceScriptOnly); }
    void TearDown() override
    {
        SetStackTraceLogType(kStackTraceScriptOnly);
        RunWith({"player"});
    }
};
} // namespace

TEST_F(CommandLineTest, OptionMatchesWholeArgumentIgnoringCase)
{
    RunWith({"player", "-BATCHMODE"});
    EXPECT_TRUE(HasCommandLineArgument("batchmode"));
    EXPECT_FALSE(IsInteractiveRun());

    RunWith({"player", "-batchmode2", "--batchmode", "batchmode"});
    EXPECT_FALSE(HasCommandLineArgument("batchmode"));
    EXPECT_TRUE(IsInteractiveRun());

    // The program path takes part in the search too.
    RunWith({"-automated"});
    EXPECT_TRUE(HasCommandLineArgument("automated"));
    EXPECT_FALSE(IsInteractiveRun());
}

TEST_F(CommandLineTest, FlagsAreComputedAtSetup)
{
    RunWith({"player", "-runNativeTests"});
    EXPECT_TRUE(IsRunningNativeTests());
    EXPECT_TRUE(IsInteractiveRun());
    RunWith({"player"});
    EXPECT_FALSE(IsRunningNativeTests());
}

TEST_F(CommandLineTest, ValuesRunToTheNextOptionAndOnlyTheFirstOccurrenceCounts)
{
    RunWith({"player", "-audiokitdebuglevel", "3", "x", "-no-extensions", "-audiokitdebuglevel", "9"});
    EXPECT_EQ(GetCommandLineValues("audiokitdebuglevel"), (std::vector<std::string>{"3", "x"}));
    EXPECT_EQ(GetFirstCommandLineValue("audiokitdebuglevel"), "3");
    EXPECT_TRUE(GetCommandLineValues("no-extensions").empty());
    EXPECT_TRUE(GetCommandLineValues("force-clamped").empty());
    EXPECT_EQ(GetFirstCommandLineValue("force-clamped"), "");
}

TEST_F(CommandLineTest, StackTraceLogTypeTakesExactValues)
{
    struct Case
    {
        std::vector<const char*> arguments;
        int level;
    };
    const Case cases[] = {
        {{"p", "-stackTraceLogType", "Full", "-other"}, kStackTraceFull},
        {{"p", "-stackTraceLogType", "None"}, kStackTraceNone},
        {{"p", "-stackTraceLogType", "ScriptOnly"}, kStackTraceScriptOnly},
        {{"p", "-stackTraceLogType"}, kStackTraceScriptOnly},
        {{"p", "-stackTraceLogType", "full"}, kStackTraceScriptOnly},
        {{"p", "-stackTraceLogType", "-Full"}, kStackTraceScriptOnly},
    };
    for (const Case& c : cases)
    {
        SetStackTraceLogType(kStackTraceFull == c.level ? kStackTraceNone : kStackTraceFull);
        SetupCommandLine(int(c.arguments.size()), c.arguments.data());
        EXPECT_EQ(GetStackTraceLogType(), c.level) << c.arguments.size();
    }
}

TEST_F(CommandLineTest, WithoutTheOptionTheLevelIsLeftAlone)
{
    SetStackTraceLogType(kStackTraceFull);
    RunWith({"player", "-batchmode"});
    EXPECT_EQ(GetStackTraceLogType(), kStackTraceFull);
}
