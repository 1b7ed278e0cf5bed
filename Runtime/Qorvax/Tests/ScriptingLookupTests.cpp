#include <gtest/gtest.h>

#include <cstdlib>

#include "Kits/Qorvax/Collections.h"
#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/ScriptingTestClasses.h"

using namespace bridge_tests;

namespace
{
std::string FoundIn(ScriptingMethodHandle method)
{
    if (method.IsNull()) return "none";
    return std::string(ScriptingClassGetName(ScriptingMethodGetClass(method.method))) + "." +
           ScriptingMethodGetName(method.method) + "/" +
           std::to_string(ScriptingMethodParameterCount(method.method));
}
} // namespace

TEST(ScriptingLookup, MethodTable)
{
    ScriptingClassPtr leaf = ClassPtr<LookupLeaf>();
    ScriptingClassPtr derived = ClassPtr<LookupDerived>();
    struct Case
    {
        ScriptingClassPtr klass;
        const char* name;
        int count;
        int flags;
        const char* found;
    };
    const Case cases[] = {
        // Base fallback, and flag 8 keeps the search in the class itself.
        {derived, "Inherited", -1, 0, "LookupBase.Inherited/0"},
        {derived, "Inherited", -1, kScriptingMethodThisClassOnly, "none"},
        {leaf, "Overload", -1, kScriptingMethodThisClassOnly, "none"},
        // Overloads by parameter count, whatever the declaration order.
        {leaf, "Overload", -1, 0, "LookupDerived.Overload/0"},
        {leaf, "Overload", 1, 0, "LookupDerived.Overload/1"},
        {leaf, "Overload", 2, 0, "LookupDerived.Overload/2"},
        {leaf, "Overload", 3, 0, "none"},
        {leaf, "Overload", -1, kScriptingMethodNoParameters, "LookupDerived.Overload/0"},
        // A method failing the filters does not hide the base class's.
        {derived, "Hidden", -1, 0, "LookupDerived.Hidden/0"},
        {derived, "Hidden", -1, kScriptingMethodInstanceOnly, "LookupBase.Hidden/0"},
        {derived, "Hidden", -1, kScriptingMethodInstanceOnly | kScriptingMethodThisClassOnly, "none"},
        {derived, "Shared", -1, kScriptingMethodStaticOnly, "LookupBase.Shared/0"},
        {derived, "Shared", -1, kScriptingMethodInstanceOnly, "LookupDerived.Shared/0"},
        // Open generic methods are passed by.
        {derived, "Generic", -1, 0, "LookupDerived.Generic/1"},
        {derived, "Generic", 0, 0, "none"},
        {derived, "Missing", -1, 0, "none"},
        {nullptr, "Inherited", -1, 0, "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FoundIn(ScriptingFindMethodWithFlags(c.klass, c.name, c.count, c.flags)), c.found)
            << c.name << " count " << c.count << " flags " << c.flags;

    EXPECT_EQ(FoundIn(ScriptingFindMethod(derived, "Overload", 1)), "LookupDerived.Overload/1");
    EXPECT_EQ(FoundIn(ScriptingFindMethodInHierarchy(leaf, "Inherited", 0)), "LookupBase.Inherited/0");
    EXPECT_TRUE(ScriptingFindMethodInHierarchy(nullptr, "Inherited", 0).IsNull());
    EXPECT_EQ(FoundIn(ScriptingFindMethodBelow("Hidden", leaf, ClassPtr<LookupBase>())),
              "LookupDerived.Hidden/0");
    EXPECT_EQ(FoundIn(ScriptingFindMethodBelow("Inherited", leaf, ClassPtr<LookupBase>())), "none");
    EXPECT_EQ(FoundIn(ScriptingFindMethodBelow("Inherited", leaf, nullptr)), "LookupBase.Inherited/0");
}

TEST(ScriptingLookup, ClassesByNameAndTheirErrors)
{
    ClassPtr<LookupLeaf>();
    EXPECT_EQ(ScriptingFindClass("Anything.dll", "BridgeTests", "LookupLeaf"), ClassPtr<LookupLeaf>());
    EXPECT_EQ(ScriptingFindClass("Tests.dll", "System", "String"), ClassPtr<qorvax::String>());

    LogRecorder log;
    EXPECT_EQ(ScriptingFindClass("Tests.dll", "BridgeTests", "Nowhere"), nullptr);
    EXPECT_TRUE(log.entries.empty()) << "the plain lookup is silent";

    EXPECT_EQ(ScriptingFindClassOrError("Tests.dll", "BridgeTests", "Nowhere"), nullptr);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].message, "Unable to find type [Tests.dll]BridgeTests.Nowhere");
    EXPECT_EQ(log.entries[0].logType, kLogTypeError);

    EXPECT_EQ(FoundIn(ScriptingFindMethodOrError("Tests.dll", "BridgeTests", "LookupLeaf", "Overload")),
              "LookupDerived.Overload/0");
    EXPECT_EQ(log.entries.size(), 1u);
    EXPECT_TRUE(ScriptingFindMethodOrError("Tests.dll", "BridgeTests", "LookupLeaf", "Missing").IsNull());
    EXPECT_TRUE(ScriptingFindMethodOrError("Tests.dll", "BridgeTests", "Nowhere", "Missing").IsNull());
    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(log.entries[1].message, "Unable to find method Missing in [Tests.dll]BridgeTests.LookupLeaf");
    EXPECT_EQ(log.entries[2].message, "Unable to find method Missing in [Tests.dll]BridgeTests.Nowhere");
}

TEST(ScriptingLookup, SkipGenericDefinitions)
{
    ScriptingClassPtr leaf = ClassPtr<LookupLeaf>();
    EXPECT_EQ(SkipGenericDefinitions(leaf, nullptr), leaf);
    EXPECT_EQ(SkipGenericDefinitions(nullptr, nullptr), nullptr);
    ScriptingClassPtr listDefinition =
        scripting_detail::Engine(qorvax::ClassOf<qorvax::List<int32_t>>()->GetGenericDefinition());
    ASSERT_NE(listDefinition, nullptr);
    EXPECT_EQ(SkipGenericDefinitions(listDefinition, nullptr), ClassPtr<qorvax::Object>());
    EXPECT_EQ(SkipGenericDefinitions(listDefinition, listDefinition), listDefinition);
}

namespace
{
int gFills = 0;
void CountFill()
{
    ++gFills;
}
void NoClear() {}
} // namespace

TEST(ScriptingLookup, CacheCallbacksAndCommonClasses)
{
    // The lists are process-wide and never shrink: a repeated run must not register twice.
    if (!IsScriptingClassCacheFillCallbackRegistered(&CountFill))
        RegisterScriptingClassCacheCallbacks(&CountFill, &NoClear);
    EXPECT_TRUE(IsScriptingClassCacheFillCallbackRegistered(&CountFill));

    LogRecorder log;
    CommonScriptingClasses classes;
    gFills = 0;
    FillCommonScriptingClasses(classes);
    EXPECT_EQ(gFills, 1);
    EXPECT_EQ(classes.systemString, ClassPtr<qorvax::String>());
    EXPECT_EQ(classes.int_32, ClassPtr<int32_t>());
    EXPECT_EQ(classes.floatSingleArray, ScriptingArrayClassGet(ClassPtr<float>(), 1));
    // Whatever the runtime lacks is logged and left null; nothing else is logged. The engine's own
    // class cache (filled by a callback other tests may have registered) reports its own misses.
    size_t missing = 0;
    for (ScriptingClassPtr klass :
         {classes.iEnumerator, classes.systemObject, classes.multicastDelegate, classes.hashtable,
          classes.arrayList, classes.iList, classes.iDictionary, classes.dateTime, classes.systemEnum})
        missing += klass == nullptr;
    for (const ScriptingMethodHandle& m :
         {classes.iEnumeratorMoveNext, classes.iEnumeratorCurrent, classes.iDisposableDispose})
        missing += m.IsNull();
    size_t logged = 0;
    for (const LogRecorder::Entry& entry : log.entries)
        logged += entry.message.find("[TovraEngine.dll]") == std::string::npos;
    EXPECT_EQ(logged, missing);
}

// Filled in a process of its own: the lists keep what is registered, and the tests after this one
// (and the engine's own classes) register more.
TEST(ScriptingLookupDeathTest, ASixtyFifthCacheRegistrationIsRefused)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            LogRecorder log;
            // Fill the lists to their limit; start-up may have taken some entries already.
            int registered = 0;
            while (log.entries.empty() && registered < kMaxCallback + 1)
            {
                RegisterScriptingClassCacheCallbacks(&NoClear, &NoClear);
                ++registered;
            }
            const bool refused =
                !log.entries.empty() && log.entries[0].message == "Callback registration failed. Increase kMaxCallback.";
            std::_Exit(refused ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
