#include <gtest/gtest.h>

#include "Managed/TovraEngine/StackTraceUtility.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Qorvax/ScriptingExceptions.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/ScriptingTestClasses.h"

using namespace bridge_tests;
using scripting_detail::Kit;

namespace
{
struct CalleeFixture : testing::Test
{
    CalleeFixture()
    {
        NameStackTraceUtility(qorvax::ClassOf<StackTraceUtility>());
        StackTraceUtility::Reset();
    }
    ~CalleeFixture() override { NameStackTraceUtility(qorvax::ClassOf<TovraEngine::StackTraceUtility>()); }
    ScriptingObjectPtr callee = ScriptingObjectNew(ClassPtr<Callee>());
    Callee& Native() { return *static_cast<Callee*>(scripting_detail::Kit(callee)); }
};
} // namespace

// ScriptingInvocation is not copyable; these build in place.
#define INVOCATION(name, method)                                                                             \
    ScriptingInvocation name(ClassPtr<Callee>(), method);                                                    \
    name.object = callee

TEST_F(CalleeFixture, AnExceptionWithLoggingClearedIsKeptAndNotLogged)
{
    LogRecorder log;
    INVOCATION(invocation, "Throw");
    invocation.logException = false;
    ScriptingExceptionPtr exception = nullptr;
    EXPECT_EQ(invocation.Invoke(&exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(invocation.exception, exception);
    EXPECT_STREQ(ScriptingClassGetName(ScriptingObjectGetClass(exception)), "InvalidOperationException");
    EXPECT_TRUE(log.entries.empty());

    // A later clean call clears both.
    INVOCATION(clean, "Nothing");
    EXPECT_EQ(clean.Invoke(&exception), nullptr);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(Native().calls, 1);
}

TEST_F(CalleeFixture, AnExceptionIsLoggedOnceAsAnExceptionEntry)
{
    LogRecorder log;
    INVOCATION(invocation, "Throw");
    invocation.logContext = 77;
    EXPECT_EQ(invocation.InvokeDefault(), nullptr);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].logType, kLogTypeException);
    EXPECT_EQ(log.entries[0].message, "InvalidOperationException: callee failure");
    EXPECT_EQ(log.entries[0].strippedStackTrace, "post:BridgeTests.Callee:Throw ()");
    EXPECT_NE(invocation.exception, nullptr);
}

TEST_F(CalleeFixture, BoolAndIntResults)
{
    ScriptingExceptionPtr exception = nullptr;
    INVOCATION(yes, "ReturnTrue");
    EXPECT_TRUE(yes.InvokeBool(&exception));
    INVOCATION(no, "ReturnFalse");
    EXPECT_FALSE(no.InvokeBool(&exception));
    INVOCATION(seven, "ReturnSeven");
    EXPECT_EQ(seven.InvokeInt(&exception), 7);

    LogRecorder log;
    INVOCATION(throwBool, "ThrowBool");
    throwBool.logException = false;
    EXPECT_FALSE(throwBool.InvokeBool(&exception));
    EXPECT_NE(exception, nullptr);
    INVOCATION(throwInt, "ThrowInt");
    throwInt.logException = false;
    EXPECT_EQ(throwInt.InvokeInt(&exception), 0);
    EXPECT_NE(exception, nullptr);
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(CalleeFixture, AdjustArgumentsLowersButNeverRaises)
{
    ScriptingExceptionPtr exception = nullptr;
    INVOCATION(sum, "Sum");
    sum.AddInt(4);
    sum.AddInt(5);
    sum.AddInt(6);
    EXPECT_FALSE(sum.Check());
    sum.AdjustArgumentsToMatchMethod();
    EXPECT_EQ(sum.arguments.count, 1);
    EXPECT_TRUE(sum.Check());
    EXPECT_EQ(sum.InvokeInt(&exception), 4);

    INVOCATION(sum3, "Sum3");
    sum3.AddInt(1);
    sum3.AdjustArgumentsToMatchMethod();
    EXPECT_EQ(sum3.arguments.count, 1);
    EXPECT_FALSE(sum3.Check());
    EXPECT_EQ(sum3.InvokeIfValid(), nullptr);
    EXPECT_EQ(Native().lastSum, 4) << "a call with missing arguments must not run";
}

TEST_F(CalleeFixture, ArgumentsOfEveryKindArrive)
{
    ScriptingExceptionPtr exception = nullptr;
    INVOCATION(text, "Text");
    text.AddString("h\xc3\xa9llo");
    text.InvokeDefault();
    EXPECT_EQ(qorvax::StringToUTF8(Native().lastText), "h\xc3\xa9llo");

    INVOCATION(mixed, "Mixed");
    mixed.AddBoolean(true);
    mixed.AddFloat(2.0f);
    mixed.AddInt64(int64_t(1) << 40);
    mixed.AddIntPtr(reinterpret_cast<void*>(100));
    EXPECT_EQ(mixed.arguments.argumentTypes[0], ScriptingArguments::kArgBoolean);
    EXPECT_EQ(mixed.arguments.argumentTypes[3], ScriptingArguments::kArgIntPtr);
    ScriptingObjectPtr result = mixed.Invoke(&exception);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*static_cast<int64_t*>(ScriptingObjectUnbox(result)), 1 + 2 + (int64_t(1) << 40) + 100);
}

TEST_F(CalleeFixture, AnEleventhArgumentIsRefused)
{
    LogRecorder log;
    ScriptingArguments arguments;
    for (int i = 0; i < 11; ++i)
        arguments.AddInt(i);
    EXPECT_EQ(arguments.count, 10);
    EXPECT_EQ(log.entries.size(), 1u);
}

TEST(ScriptingInvocation, AMissingMethodCallsNothing)
{
    ClassPtr<Callee>(); // classes are found by name once built
    LogRecorder log;
    ScriptingInvocation byName("Tests.dll", "BridgeTests", "Callee", "Missing");
    EXPECT_TRUE(byName.method.IsNull());
    ScriptingExceptionPtr exception = reinterpret_cast<ScriptingExceptionPtr>(1);
    EXPECT_EQ(byName.Invoke(&exception), nullptr);
    EXPECT_EQ(exception, nullptr);
    ScriptingInvocation noClass("Tests.dll", "BridgeTests", "Nowhere", "Missing");
    EXPECT_EQ(noClass.InvokeDefault(), nullptr);
    EXPECT_TRUE(log.entries.empty());

    ScriptingInvocation found("Tests.dll", "BridgeTests", "Callee", "ReturnSeven");
    EXPECT_TRUE(found.method.IsValid());
}

TEST(ScriptingInvocation, InvokeWithEngineObjectPassesNullWithoutAWrapper)
{
    ScriptingMethodHandle take = ScriptingFindMethod(ClassPtr<Callee>(), "Take", 1);
    ASSERT_TRUE(take.IsValid());
    Callee::s_Takes = 0;
    Callee::s_Taken = reinterpret_cast<qorvax::Object*>(1);
    ScriptingInvokeWithEngineObject(take, nullptr);
    EXPECT_EQ(Callee::s_Takes, 1);
    EXPECT_EQ(Callee::s_Taken, nullptr);
}
