#include <gtest/gtest.h>

#include <thread>

#include "Managed/TovraEngine/StackTraceUtility.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Qorvax/ScriptingExceptions.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/ScriptingTestClasses.h"

using namespace bridge_tests;

namespace
{
struct StackTraces : testing::Test
{
    StackTraces() { StackTraceUtility::Reset(); }
    ~StackTraces() override
    {
        StackTraceUtility::Reset();
        SetLogPreprocessCallback(nullptr);
        if (m_Steered) NameStackTraceUtility(qorvax::ClassOf<TovraEngine::StackTraceUtility>());
    }
    void Steer()
    {
        NameStackTraceUtility(qorvax::ClassOf<StackTraceUtility>());
        m_Steered = true;
    }
    bool m_Steered = false;

    struct Result
    {
        std::string stackTrace;
        std::string rawStackTrace;
        std::string file = "Native.cpp";
        int line = 12;
    };
    static Result RunCallback(int mode)
    {
        Result result;
        ScriptingLogStackTraceCallback("message", result.stackTrace, result.rawStackTrace, 0, result.file,
                                       result.line, mode, 0);
        return result;
    }

    ScriptingExceptionPtr RaiseFromCallee()
    {
        ScriptingInvocation invocation(ClassPtr<Callee>(), "Throw");
        invocation.object = ScriptingObjectNew(ClassPtr<Callee>());
        invocation.logException = false;
        ScriptingExceptionPtr exception = nullptr;
        invocation.Invoke(&exception);
        return exception;
    }
};
} // namespace

TEST_F(StackTraces, LogCallbackTable)
{
    Steer();
    const std::string trace = "BridgeTests.Callee:Update ()";
    struct Case
    {
        const char* what;
        int mode;
        bool failPostprocess;
        const char* trace;
        std::string raw;
        std::string processed;
        size_t consoleLines;
    };
    const Case cases[] = {
        {"plain", 1, false, trace.c_str(), trace + "\n[Native.cpp line 12]",
         "post:" + trace + "\n[Native.cpp line 12]", 0},
        {"script message", 0x4000 | 4, false, trace.c_str(), trace, "post:" + trace, 0},
        {"no trace wanted", 0x40000 | 1, false, trace.c_str(), "", "", 0},
        {"empty managed trace", 1, false, "", "", "", 0},
        {"failing postprocess", 4, true, trace.c_str(), trace + "\n[Native.cpp line 12]", "", 1},
    };
    for (const Case& c : cases)
    {
        StackTraceUtility::Reset();
        StackTraceUtility::s_StackTrace = c.trace;
        StackTraceUtility::s_FailPostprocess = c.failPostprocess;
        LogRecorder log;
        Result result = RunCallback(c.mode);
        EXPECT_EQ(result.rawStackTrace, c.raw) << c.what;
        EXPECT_EQ(result.stackTrace, c.processed) << c.what;
        EXPECT_EQ(result.file, "Native.cpp") << c.what;
        EXPECT_EQ(result.line, 12) << c.what;
        ASSERT_EQ(log.console.size(), c.consoleLines) << c.what;
        if (c.consoleLines != 0)
        {
            EXPECT_EQ(log.console[0], "Failed to postprocess stacktrace\n");
        }
        EXPECT_TRUE(log.entries.empty()) << c.what << ": failures go to the console only";
    }
}

TEST_F(StackTraces, FailingExtractionReportsOnTheConsole)
{
    Steer();
    StackTraceUtility::s_FailExtractStackTrace = true;
    LogRecorder log;
    Result result = RunCallback(1);
    EXPECT_EQ(result.rawStackTrace, "");
    EXPECT_EQ(result.stackTrace, "");
    ASSERT_EQ(log.console.size(), 1u);
    EXPECT_EQ(log.console[0], "Failed to extract qorvax stacktrace from Log message\n");
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(StackTraces, AnUnattachedThreadGetsNoTrace)
{
    Steer();
    StackTraceUtility::s_StackTrace = "BridgeTests.Callee:Update ()";
    Result result;
    std::thread([&] { result = RunCallback(1); }).join();
    EXPECT_EQ(result.rawStackTrace, "");
    EXPECT_EQ(result.stackTrace, "");
}

TEST_F(StackTraces, LogEntriesCarryTheManagedTraceThroughTheSink)
{
    Steer();
    StackTraceUtility::s_StackTrace = "BridgeTests.Callee:Update ()";
    SetLogPreprocessCallback(&ScriptingLogStackTraceCallback);
    LogRecorder log;
    WriteLogMessage("hello", 0, "Native.cpp", 7, kLogModeLog | 0x4000, 0);
    WriteLogMessage("quiet", 0, "Native.cpp", 7, kLogModeLog | 0x40000, 0);
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].strippedStackTrace, "post:BridgeTests.Callee:Update ()");
    EXPECT_EQ(log.entries[1].strippedStackTrace, "");
}

TEST_F(StackTraces, WithoutTheManagedUtilityNothingIsAdded)
{
    // No StackTraceUtility class has been asked for in this process yet when this runs alone; the
    // callback and the post-processing then leave everything as it was.
    if (ScriptingFindClass("TovraEngine.dll", "TovraEngine", "StackTraceUtility") != nullptr)
        GTEST_SKIP() << "the utility class was built by an earlier test in this process";
    Result result = RunCallback(1);
    EXPECT_EQ(result.rawStackTrace, "");
    std::string output = "kept";
    PostprocessStackTraceText("raw", output);
    EXPECT_EQ(output, "kept");

    // An exception entry still names the exception, from the runtime's own record.
    ScriptingExceptionStrings strings;
    ASSERT_TRUE(ExtractExceptionStrings(RaiseFromCallee(), strings));
    EXPECT_EQ(strings.message, "InvalidOperationException: callee failure");
    EXPECT_EQ(strings.line, -1);
    EXPECT_FALSE(ExtractExceptionStrings(nullptr, strings));
}

TEST_F(StackTraces, ExceptionEntryWithPrefix)
{
    Steer();
    ScriptingExceptionPtr exception = RaiseFromCallee();
    ASSERT_NE(exception, nullptr);
    LogRecorder log;
    LogScriptingException(exception, 5, "While starting: ");
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].message, "While starting: InvalidOperationException: callee failure");
    EXPECT_EQ(log.entries[0].logType, kLogTypeException);
    EXPECT_EQ(log.entries[0].strippedStackTrace, "post:BridgeTests.Callee:Throw ()");
    ASSERT_EQ(log.printed.size(), 1u);
    EXPECT_NE(log.printed[0].find("(Filename: currently not available on qorvax Line: -1)"),
              std::string::npos)
        << log.printed[0];

    ScriptingExceptionStrings strings;
    ASSERT_TRUE(ExtractExceptionStrings(exception, strings));
    EXPECT_EQ(strings.rawStackTrace, "BridgeTests.Callee:Throw ()");
    EXPECT_EQ(strings.errorNumber, 0);
    EXPECT_EQ(strings.line, -1);
}

TEST_F(StackTraces, AnExceptionWhoseStringsCannotBeExtracted)
{
    Steer();
    ScriptingExceptionPtr exception = RaiseFromCallee();
    StackTraceUtility::s_FailExtractException = true;
    LogRecorder log;
    LogScriptingException(exception, 0, "");
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].message,
              "Couldn't extract exception string from exception (another exception of "
              "class 'ArgumentException' was thrown while processing the stack trace)");
    EXPECT_EQ(log.entries[0].logType, kLogTypeError);
    EXPECT_EQ(log.entries[1].message, "");
    EXPECT_EQ(log.entries[1].logType, kLogTypeException);
    // Defined values where the record has none: error number 0 and line -1.
    ASSERT_EQ(log.printed.size(), 2u);
    EXPECT_NE(log.printed[1].find("(Filename:  Line: -1)"), std::string::npos) << log.printed[1];
}

TEST_F(StackTraces, ProjectFolderIsSetOncePerClass)
{
    // Another class first, so the count below does not depend on which tests ran before.
    Steer();
    std::string output;
    PostprocessStackTraceText("a", output);
    EXPECT_EQ(output, "post:a");

    NameStackTraceUtility(qorvax::ClassOf<ReloadedStackTraceUtility>());
    const int before = StackTraceUtility::s_SetProjectFolderCalls;
    PostprocessStackTraceText("b", output);
    EXPECT_EQ(output, "post:b");
    PostprocessStackTraceText("c", output);
    EXPECT_EQ(output, "post:c");
    EXPECT_EQ(StackTraceUtility::s_SetProjectFolderCalls - before, 1);
    EXPECT_EQ(StackTraceUtility::s_ProjectFolder, "QORVAXTOBEIMPLEMENTED");
}

TEST_F(StackTraces, ConstructorExceptionsLoggedWithoutContext)
{
    Steer();
    LogRecorder log;
    ScriptingRuntimeObjectInitLogged(nullptr);
    EXPECT_TRUE(log.entries.empty());
    ScriptingObjectPtr thrower = ScriptingObjectNew(ClassPtr<ThrowingConstructor>());
    ScriptingRuntimeObjectInitLogged(thrower);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].message, "InvalidOperationException: constructor failure");
    ScriptingExceptionPtr exception = nullptr;
    ScriptingRuntimeObjectInitCaptured(thrower, &exception);
    EXPECT_NE(exception, nullptr);
    EXPECT_EQ(log.entries.size(), 1u);
}
