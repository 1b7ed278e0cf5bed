#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Log.h"

namespace
{
struct ConsoleLine
{
    int logType;
    std::string text;
};

std::mutex s_CaptureLock;
std::vector<ConsoleLine> s_Console;
int s_ConsoleResult = 0;

int CaptureConsole(int logType, const char* format, va_list args)
{
    char buffer[16384];
    vsnprintf(buffer, sizeof(buffer), format, args);
    std::lock_guard<std::mutex> guard(s_CaptureLock);
    s_Console.push_back({logType, buffer});
    return s_ConsoleResult;
}

// Captures the console through the console callback and restores the sink's state afterwards.
class LogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RunInitCallbacks();
        s_Console.clear();
        s_ConsoleResult = 0;
        SetConsoleCallback(CaptureConsole);
    }
    void TearDown() override
    {
        SetConsoleCallback(nullptr);
        SetLogPreprocessCallback(nullptr);
        SetStackTraceLogType(kStackTraceScriptOnly);
        ClearLogMessagesOnce();
    }
    static std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (const ConsoleLine& line : s_Console)
            texts.push_back(line.text);
        return texts;
    }
};

void TwoLineTrace(const std::string&, std::string& stripped, std::string& trace, int, std::string& file, int& line,
                  int, int)
{
    stripped = "Game.Update()";
    trace = "Game.Update()\nEngine.Tick()";
    file = "Game.cs";
    line = 77;
}
}

TEST(Log, CallbackAndConsoleTypesFollowModeBits)
{
    struct Case
    {
        int mode, callbackType, consoleType;
    };
    const Case cases[] = {
        {0x20104, kLogTypeException, kLogTypeLog},
        {1, kLogTypeError, kLogTypeError},
        {0x11, kLogTypeError, kLogTypeError},
        {0x8011, kLogTypeError, kLogTypeError},
        {0x100000, kLogTypeError, kLogTypeError},
        {2, kLogTypeAssert, kLogTypeAssert},
        {0x200000, kLogTypeAssert, kLogTypeAssert},
        {0x200, kLogTypeWarning, kLogTypeWarning},
        {0x80, kLogTypeWarning, kLogTypeWarning},
        {0x1000, kLogTypeWarning, kLogTypeError},
        {4, kLogTypeLog, kLogTypeLog},
        {0x400, kLogTypeLog, kLogTypeLog},
        {0, kLogTypeLog, kLogTypeError},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CallbackLogTypeForMode(c.mode), c.callbackType) << std::hex << c.mode;
        EXPECT_EQ(ConsoleLogTypeForMode(c.mode), c.consoleType) << std::hex << c.mode;
    }
}

TEST_F(LogTest, ConsoleFormsAreExact)
{
    struct Case
    {
        const char* name;
        int level;
        bool withTrace;
        int errorNumber, mode;
        const char* console;
    };
    const Case cases[] = {
        {"plain error", kStackTraceScriptOnly, false, 0, 1, "Missing asset\n \n(Filename: Loader.cpp Line: 12)\n\n"},
        {"error number", kStackTraceScriptOnly, false, 35, 1,
         "Missing asset\n \n(Error: 35 Filename: Loader.cpp Line: 12)\n\n"},
        {"error number, level None", kStackTraceNone, false, 35, 1,
         "Missing asset\n \n(Error: 35 Filename: Loader.cpp Line: 12)\n\n"},
        {"level None, mode 1", kStackTraceNone, false, 0, 1, "Missing asset\n"},
        {"level None, mode 4", kStackTraceNone, false, 0, 4, "Missing asset\n"},
        {"level None, mode 0x200", kStackTraceNone, false, 0, 0x200,
         "Missing asset\n \n(Filename: Loader.cpp Line: 12)\n\n"},
        {"level None, mode 0x100", kStackTraceNone, false, 0, 0x100,
         "Missing asset\n \n(Filename: Loader.cpp Line: 12)\n\n"},
        {"trace from the hook", kStackTraceFull, true, 0, 4,
         "Missing asset\nGame.Update()\nEngine.Tick() \n(Filename: Game.cs Line: 77)\n\n"},
        {"trace and error number", kStackTraceFull, true, 2, 1,
         "Missing asset\nGame.Update()\nEngine.Tick() \n(Error: 2 Filename: Game.cs Line: 77)\n\n"},
        {"hook under level None", kStackTraceNone, true, 0, 0x200,
         "Missing asset\n \n(Filename: Game.cs Line: 77)\n\n"},
    };
    for (const Case& c : cases)
    {
        s_Console.clear();
        SetStackTraceLogType(c.level);
        SetLogPreprocessCallback(c.withTrace ? TwoLineTrace : nullptr);
        WriteLogMessage("Missing asset", c.errorNumber, "Loader.cpp", 12, c.mode, 0);
        ASSERT_EQ(s_Console.size(), 1u) << c.name;
        EXPECT_EQ(s_Console[0].text, c.console) << c.name;
        EXPECT_EQ(s_Console[0].logType, ConsoleLogTypeForMode(c.mode)) << c.name;
    }
}

TEST_F(LogTest, EntriesWithTheirOwnTracesUseTheSingleLineFormsWhenTheyHaveNone)
{
    WriteLogMessageWithTraces("Exception: boom", "", nullptr, 0, "Script.cs", 9, kLogModeManagedException);
    WriteLogMessageWithTraces("Exception: boom", "", nullptr, 4, "Script.cs", 9, kLogModeManagedException);
    WriteLogMessageWithTraces("Exception: boom", "A.B()", "A.B()\nC.D()", 0, "Script.cs", 9,
                              kLogModeManagedException);
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "Exception: boom (Filename: Script.cs Line: 9)\n",
                           "Exception: boom (Error: 4 Filename: Script.cs Line: 9)\n",
                           "Exception: boom\nA.B()\nC.D() \n(Filename: Script.cs Line: 9)\n\n",
                       }));
}

TEST_F(LogTest, ConsolePrintfAndTheConsoleCallbackResult)
{
    ConsolePrintf("Initialize engine version: %s\n", "5.3.5f1 (960ebf59018a)");
    ASSERT_EQ(s_Console.size(), 1u);
    EXPECT_EQ(s_Console[0].logType, kLogTypeConsole);
    EXPECT_EQ(s_Console[0].text, "Initialize engine version: 5.3.5f1 (960ebf59018a)\n");

    testing::internal::CaptureStdout();
    ConsolePrintf("kept by the callback\n");
    s_ConsoleResult = 1;
    ConsolePrintf("passed %d\n", 1);
    WriteLogMessage("warned", 0, "W.cpp", 3, kLogModeWarning, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "passed 1\nwarned\n \n(Filename: W.cpp Line: 3)\n\n");
    EXPECT_EQ(s_Console.size(), 4u);
}

namespace
{
struct LoggedEntry
{
    std::string message, stripped;
    int logType;
    bool mainThread;
};
std::vector<LoggedEntry> s_Logged;
std::vector<int> s_CallOrder;

void RecordEntry(const char* message, const char* stripped, int logType, bool isMainThread)
{
    std::lock_guard<std::mutex> guard(s_CaptureLock);
    s_Logged.push_back({message, stripped, logType, isMainThread});
    s_CallOrder.push_back(1);
}
void SecondCallback(const char*, const char*, int, bool)
{
    s_CallOrder.push_back(2);
}
void LogFromInsideTheSink(const char*, const char*, int, bool)
{
    WriteLogMessage("inner entry", 0, "", 0, 1, 0);
}
}

TEST_F(LogTest, LogCallbacksRunInOrderWithTheCallbackType)
{
    s_Logged.clear();
    s_CallOrder.clear();
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.logMessage.Register(RecordEntry);
    callbacks.logMessage.Register(SecondCallback);
    SetLogPreprocessCallback(TwoLineTrace);
    WriteLogMessage("first", 0, "a.cpp", 1, 0x200, 0);
    std::thread([] { WriteLogMessage("from a worker", 0, "b.cpp", 2, 0x20104, 0); }).join();
    callbacks.logMessage.Unregister(RecordEntry);
    callbacks.logMessage.Unregister(SecondCallback);

    ASSERT_EQ(s_Logged.size(), 2u);
    EXPECT_EQ(s_Logged[0].message, "first");
    EXPECT_EQ(s_Logged[0].stripped, "Game.Update()");
    EXPECT_EQ(s_Logged[0].logType, kLogTypeWarning);
    EXPECT_TRUE(s_Logged[0].mainThread);
    EXPECT_EQ(s_Logged[1].logType, kLogTypeException);
    EXPECT_FALSE(s_Logged[1].mainThread);
    EXPECT_EQ(s_CallOrder, (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(LogTest, ReportFromALogCallbackIsDropped)
{
    GetGlobalCallbacks().logMessage.Register(LogFromInsideTheSink);
    WriteLogMessage("outer entry", 0, "o.cpp", 5, 1, 0);
    GetGlobalCallbacks().logMessage.Unregister(LogFromInsideTheSink);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"outer entry\n \n(Filename: o.cpp Line: 5)\n\n"}));
    // The flag is cleared again: the next entry prints.
    WriteLogMessage("next", 0, "o.cpp", 6, 4, 0);
    EXPECT_EQ(s_Console.size(), 2u);
}

TEST_F(LogTest, ConsolePrintLinesSplitsLongLinesAndSkipsBreaks)
{
    const std::string longLine(3000, 'x');
    ConsolePrintLines(longLine.c_str());
    ASSERT_EQ(s_Console.size(), 3u);
    EXPECT_EQ(s_Console[0].text.size(), 1024u); // 1023 characters and the line feed
    EXPECT_EQ(s_Console[1].text.size(), 1024u);
    EXPECT_EQ(s_Console[2].text.size(), 955u);
    EXPECT_EQ(s_Console[0].logType, kLogTypeConsole);

    s_Console.clear();
    ConsolePrintLines("\n\n\r\n");
    EXPECT_TRUE(s_Console.empty());

    ConsolePrintLines("\r\nfirst\r\n\r\nsecond\rthird\n");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"first\n", "second\n", "third\n"}));

    s_Console.clear();
    ConsolePrintLines("abcde\nfg", 2);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"ab\n", "cd\n", "e\n", "fg\n"}));
}

TEST_F(LogTest, LogOnceRemembersTextModeAndContext)
{
    WriteLogMessageOnce("Shader not supported", 1, 10);
    WriteLogMessageOnce("Shader not supported", 1, 10);
    WriteLogMessageOnce("Shader not supported", 1, 11);
    WriteLogMessageOnce("Shader not supported", 0x200, 11);
    WriteLogMessageOnce("Shader not supported!", 0x200, 11);
    EXPECT_EQ(s_Console.size(), 4u);
    EXPECT_EQ(s_Console[0].text, "Shader not supported\n \n(Filename:  Line: 0)\n\n");

    ClearLogMessagesOnce();
    WriteLogMessageOnce("Shader not supported", 1, 10);
    EXPECT_EQ(s_Console.size(), 5u);
}

TEST_F(LogTest, CallbackRegistrationFailureText)
{
    CallbackArray<CallbackFunction> list;
    for (int i = 0; i < kMaxCallback; ++i)
        EXPECT_TRUE(list.Register(+[] {}));
    EXPECT_TRUE(s_Console.empty());
    EXPECT_FALSE(list.Register(+[] {}));
    ASSERT_EQ(s_Console.size(), 1u);
    EXPECT_EQ(s_Console[0].text.rfind("Callback registration failed. Increase kMaxCallback.\n \n(Filename: ", 0), 0u);
    EXPECT_EQ(s_Console[0].logType, kLogTypeError);
    EXPECT_EQ(list.count, unsigned(kMaxCallback));
}


TEST(LogConcurrency, FourThreadsLogOnceAndLogFreely)
{
    RunInitCallbacks();
    s_Console.clear();
    SetConsoleCallback(CaptureConsole);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
            {
                WriteLogMessageOnce("once for all " + std::to_string(i % 10), 1, 0);
                if (i % 50 == 0)
                    WriteLogMessage(("thread " + std::to_string(t)).c_str(), 0, "t.cpp", i, 4, 0);
                if (t == 0 && i == 100)
                    ClearLogMessagesOnce();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    SetConsoleCallback(nullptr);
    ClearLogMessagesOnce();
    int once = 0, free = 0;
    for (const ConsoleLine& line : s_Console)
        (line.text.rfind("once for all", 0) == 0 ? once : free)++;
    EXPECT_EQ(free, 16);
    // Each text at least once; at most twice, since the set is cleared once while the threads run.
    EXPECT_GE(once, 10);
    EXPECT_LE(once, 20);
}
