#include <gtest/gtest.h>

#include <functional>

#include "Managed/TovraEngine/StackTraceUtility.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Qorvax/ScriptingExceptions.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"

using TovraEngine::StackTraceFrame;
using TovraEngine::StackTraceUtility;

namespace
{
class TraceSubject : public qorvax::Object
{
public:
    void Update() {}
    void Aim(int32_t, qorvax::String*) {}
    void Fail() { qorvax::RaiseInvalidOperation("boom"); }
    QORVAX_CLASS(TraceSubject, qorvax::Object, "ManagedTests.dll", "Game.Units", "TraceSubject")
    {
        c.Method("Update", &TraceSubject::Update);
        c.Method("Aim", &TraceSubject::Aim);
        c.Method("Fail", &TraceSubject::Fail);
    }
};

class GlobalSubject : public qorvax::Object
{
public:
    static void Run() {}
    QORVAX_CLASS(GlobalSubject, qorvax::Object, "ManagedTests.dll", "", "GlobalSubject")
    {
        c.Method("Run", &GlobalSubject::Run);
    }
};

class DebugLike : public qorvax::Object
{
public:
    static void Log() {}
    QORVAX_CLASS(DebugLike, qorvax::Object, "ManagedTests.dll", "TovraEngine.Assertions", "Assert")
    {
        c.Method("Log", &DebugLike::Log);
    }
};

struct StackTraceUtilityTest : testing::Test
{
    void SetUp() override
    {
        managed_api_tests::EnsureManagedRuntime();
        StackTraceUtility::SetProjectFolder(qorvax::StringNew(std::string("/project/")));
    }
    void TearDown() override { StackTraceUtility::SetProjectFolder(nullptr); }
};

qorvax::Exception* MakeException(const char* message, const char* trace, qorvax::Exception* inner)
{
    auto* e = qorvax::New<qorvax::InvalidOperationException>();
    e->_message = message != nullptr ? qorvax::StringNew(std::string(message)) : nullptr;
    e->_stackTrace = qorvax::StringNew(std::string(trace));
    e->_innerException = inner;
    return e;
}

std::string Text(qorvax::String* text)
{
    return qorvax::StringToUTF8(text);
}
} // namespace

TEST_F(StackTraceUtilityTest, FormatsOneLinePerFrameWithLocationsWhereKnown)
{
    const qorvax::Method* update = qorvax::ClassOf<TraceSubject>()->GetMethod("Update");
    const qorvax::Method* aim = qorvax::ClassOf<TraceSubject>()->GetMethod("Aim");
    const qorvax::Method* run = qorvax::ClassOf<GlobalSubject>()->GetMethod("Run");
    const qorvax::Method* logging = qorvax::ClassOf<DebugLike>()->GetMethod("Log");
    const struct
    {
        std::vector<StackTraceFrame> frames;
        const char* expected;
    } cases[] = {
        {{{update, "", 0}}, "Game.Units.TraceSubject:Update()\n"},
        {{{aim, "", 0}}, "Game.Units.TraceSubject:Aim(Int32, String)\n"},
        {{{run, "", 0}}, "GlobalSubject:Run()\n"},
        {{{nullptr, "", 0}, {update, "", 0}}, "Game.Units.TraceSubject:Update()\n"},
        {{{update, "/project/Assets/Unit.cs", 12}}, "Game.Units.TraceSubject:Update() (at Assets/Unit.cs:12)\n"},
        {{{update, "/elsewhere/Unit.cs", 3}}, "Game.Units.TraceSubject:Update() (at /elsewhere/Unit.cs:3)\n"},
        {{{logging, "/project/Log.cs", 5}}, "TovraEngine.Assertions.Assert:Log()\n"},
        {{{aim, "", 0}, {update, "", 0}}, "Game.Units.TraceSubject:Aim(Int32, String)\nGame.Units.TraceSubject:Update()\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(StackTraceUtility::FormatStackTrace(c.frames)), c.expected);
}

TEST_F(StackTraceUtilityTest, ExtractStackTraceNamesItsCallersButNotItself)
{
    qorvax::ManagedFrame outer(qorvax::ClassOf<TraceSubject>()->GetMethod("Update"));
    qorvax::ManagedFrame inner(qorvax::ClassOf<TraceSubject>()->GetMethod("Aim"));
    qorvax::Object* trace = qorvax::Invoke(qorvax::ClassOf<StackTraceUtility>()->GetMethod("ExtractStackTrace"),
                                           nullptr, nullptr, nullptr);
    EXPECT_EQ(Text(static_cast<qorvax::String*>(trace)),
              "Game.Units.TraceSubject:Aim(Int32, String)\nGame.Units.TraceSubject:Update()\n");
}

TEST_F(StackTraceUtilityTest, ExceptionChainsGiveTheInnermostMessageAndInnerTracesFirst)
{
    qorvax::Exception* chain = MakeException("outer", "OT", MakeException("middle", "MT", MakeException("  ", "IT", nullptr)));
    qorvax::String* message = nullptr;
    qorvax::String* trace = nullptr;
    StackTraceUtility::ExtractStringFromExceptionInternal(chain, message, trace);
    EXPECT_EQ(Text(message), "InvalidOperationException") << "a blank message leaves the type name alone";
    EXPECT_EQ(Text(trace), "IT\n"
                           "Rethrown as InvalidOperationException: middle\n"
                           "MT\n"
                           "Rethrown as InvalidOperationException: outer\n"
                           "OT\n");

    qorvax::Exception* single = MakeException("lone", "T", nullptr);
    StackTraceUtility::ExtractStringFromExceptionInternal(single, message, trace);
    EXPECT_EQ(Text(message), "InvalidOperationException: lone");
    EXPECT_EQ(Text(trace), "T\n");

    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([&] { StackTraceUtility::ExtractStringFromExceptionInternal(nullptr, message, trace); }),
              "System.ArgumentException");
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([&] {
                  StackTraceUtility::ExtractStringFromExceptionInternal(qorvax::StringNew(std::string("x")), message, trace);
              }),
              "System.ArgumentException");
}

TEST_F(StackTraceUtilityTest, PostprocessingCleansRuntimeTraces)
{
    const struct
    {
        const char* what;
        const char* input;
        bool strip;
        const char* expected;
    } cases[] = {
        {"frame prefix and indentation", "  at Game.Unit:Update ()\n", true, "Game.Unit:Update ()\n"},
        {"runtime-made frames", "(wrapper managed-to-native) X:Y ()\nGame.Unit:Update ()", true, "Game.Unit:Update ()\n"},
        {"end of an inner trace", "Game.A:B ()\n--- End of inner trace ---\nGame.C:D ()", true, "Game.A:B ()\n"},
        {"end kept without stripping", "Game.A:B ()\n--- End of x\nGame.C:D ()", false,
         "Game.A:B ()\n--- End of x\nGame.C:D ()\n"},
        {"two engine frames in a row", "System.X:Y ()\nTovraEngine.Z:W () [0x00010] \nGame.A:B ()", true,
         "TovraEngine.Z:W ()\nGame.A:B ()\n"},
        {"logging frames", "TovraEngine.StackTraceUtility:ExtractStackTrace ()\nGame.A:B ()", false, "Game.A:B ()\n"},
        {"bracketed lines", "[native]\nGame.A:B ()", true, "Game.A:B ()\n"},
        {"code offsets", "Game.A:B () [0x0001c] in: /project/A.cs:4", false, "Game.A:B () (at A.cs:4)\n"},
        {"unknown places and backslashes", "Game.A:B () in <unknown> C:\\src\\x", false, "Game.A:B () C:/src/x\n"},
        {"blank lines", "\n\n  \nGame.A:B ()\n", true, "Game.A:B ()\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(StackTraceUtility::PostprocessStacktrace(qorvax::StringNew(std::string(c.input)), c.strip)),
                  c.expected)
            << c.what;
    EXPECT_EQ(Text(StackTraceUtility::PostprocessStacktrace(nullptr, true)), "");

    EXPECT_TRUE(StackTraceUtility::IsEngineOrSystemFrame(qorvax::StringNew(std::string("System.String:Concat ()"))));
    EXPECT_FALSE(StackTraceUtility::IsEngineOrSystemFrame(qorvax::StringNew(std::string("Game.A:B ()"))));
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([] { StackTraceUtility::IsEngineOrSystemFrame(qorvax::BoxValue(int32_t(1))); }),
              "System.InvalidCastException");
}

// The engine's exception entries and log entries go through the utility found by name.
TEST_F(StackTraceUtilityTest, TheBridgeLogsExceptionsThroughTheUtility)
{
    ScriptingInvocation invocation(ScriptingMethodHandle(reinterpret_cast<ScriptingMethodPtr>(
        qorvax::ClassOf<TraceSubject>()->GetMethod("Fail"))));
    invocation.object = reinterpret_cast<ScriptingObjectPtr>(qorvax::New<TraceSubject>());
    invocation.logException = false;
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    ASSERT_NE(exception, nullptr);

    ScriptingExceptionStrings strings;
    ASSERT_TRUE(ExtractExceptionStrings(exception, strings));
    EXPECT_EQ(strings.message, "InvalidOperationException: boom");
    // The runtime's raw frame line, then the (empty) stack of the native caller.
    EXPECT_EQ(strings.rawStackTrace, "  at Game.Units.TraceSubject:Fail ()\n\n");
    EXPECT_EQ(strings.stackTrace, "Game.Units.TraceSubject:Fail ()\n");

    managed_api_tests::ManagedApiLogRecorder log;
    SetLogPreprocessCallback(&ScriptingLogStackTraceCallback);
    {
        qorvax::ManagedFrame frame(qorvax::ClassOf<TraceSubject>()->GetMethod("Update"));
        WriteLogMessage("from a script", 0, "Native.cpp", 9, kLogModeLog | 0x4000, 0);
    }
    SetLogPreprocessCallback(nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].strippedStackTrace, "Game.Units.TraceSubject:Update()\n");
}
