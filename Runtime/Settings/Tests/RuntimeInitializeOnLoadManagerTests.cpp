#include <gtest/gtest.h>

#include "Kits/Qorvax/Qorvax.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Settings/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Settings/ScriptingInvocationInterface.h"
#include "Runtime/Settings/Tests/QualitySettingsTestSupport.h"

namespace
{
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}
} // namespace

namespace RunOnLoadTest
{
// Managed classes with methods marked to run on load.
class EngineSetup : public qorvax::Object
{
public:
    static void Prepare() { Calls().push_back("engine Prepare"); }
    static void Finish() { Calls().push_back("engine Finish"); }
    QORVAX_CLASS(EngineSetup, qorvax::Object, "TovraEngine.dll", "TovraEngine", "EngineSetup")
    {
        c.Method("Prepare", &EngineSetup::Prepare);
        c.Method("Finish", &EngineSetup::Finish);
    }
};

class GameBase : public qorvax::Object
{
public:
    static void Inherited() { Calls().push_back("game Inherited"); }
    QORVAX_CLASS(GameBase, qorvax::Object, "Game.dll", "Game", "GameBase")
    {
        c.Method("Inherited", &GameBase::Inherited);
    }
};

class GameBoot : public GameBase
{
public:
    static void Start() { Calls().push_back("game Start"); }
    static void Late() { Calls().push_back("game Late"); }
    static void Throws()
    {
        Calls().push_back("game Throws");
        qorvax::RaiseInvalidOperation("boom");
    }
    static void WithArgument(int32_t) { Calls().push_back("game WithArgument"); }
    void Instance() { Calls().push_back("game Instance"); }
    QORVAX_CLASS(GameBoot, GameBase, "Game.dll", "Game", "GameBoot")
    {
        c.Method("Start", &GameBoot::Start);
        c.Method("Late", &GameBoot::Late);
        c.Method("Throws", &GameBoot::Throws);
        c.Method("WithArgument", &GameBoot::WithArgument);
        c.Method("Instance", &GameBoot::Instance);
    }
};
} // namespace RunOnLoadTest

namespace
{
// The scripting bridge's lookups and invocation over the managed runtime stand-in.
class QorvaxInvocation : public ScriptingInvocationInterface
{
public:
    ScriptingClassPtr GetScriptingClass(const char* assemblyName, const char* namespaceName,
                                        const char* className) override
    {
        qorvax::Assembly* assembly = qorvax::AssemblyOpen(qorvax::GetRootDomain(), assemblyName);
        if (assembly == nullptr) return nullptr;
        return reinterpret_cast<ScriptingClassPtr>(
            qorvax::FindClass(qorvax::AssemblyGetImage(assembly), namespaceName, className));
    }
    ScriptingMethodPtr FindMethod(ScriptingClassPtr klass, const char* methodName,
                                  int parameterCount) override
    {
        return reinterpret_cast<ScriptingMethodPtr>(
            reinterpret_cast<qorvax::Class*>(klass)->GetMethod(methodName, parameterCount));
    }
    bool IsStaticMethod(ScriptingMethodPtr method) override { return !Get(method)->IsInstance(); }
    int GetParameterCount(ScriptingMethodPtr method) override { return Get(method)->GetParameterCount(); }
    void InvokeStatic(ScriptingMethodPtr method) override
    {
        qorvax::Exception* exception = nullptr;
        qorvax::Invoke(Get(method), nullptr, nullptr, &exception);
        if (exception != nullptr) Calls().push_back("caught");
    }

private:
    static const qorvax::Method* Get(ScriptingMethodPtr method)
    {
        return reinterpret_cast<qorvax::Method*>(method);
    }
};

struct RunOnLoadFixture : ::testing::Test
{
    RuntimeInitializeOnLoadManager* manager = nullptr;
    QorvaxInvocation invocation;

    void SetUp() override
    {
        qorvax::Initialize("SettingsTests");
        qorvax::ClassOf<RunOnLoadTest::EngineSetup>();
        qorvax::ClassOf<RunOnLoadTest::GameBoot>();
        SetScriptingInvocationInterface(&invocation);
        Calls().clear();
        manager = NewObjectWithLabel<RuntimeInitializeOnLoadManager>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(manager);
        manager->m_AssemblyNames = {"TovraEngine.dll", "Game.dll", "Missing.dll"};
        manager->m_NamespaceNames = {"TovraEngine", "Game"};
        AddClass(0, 0, "EngineSetup", true); // class 0
        AddClass(1, 1, "GameBoot", false);   // class 1
        AddClass(2, 1, "GameBoot", false);   // class 2: in an assembly that does not exist
        AddClass(1, 1, "Gone", false);       // class 3: missing from the managed code
    }
    void TearDown() override
    {
        Object::DeleteObjectNow(manager);
        SetScriptingInvocationInterface(nullptr);
    }
    void AddClass(int assembly, int nameSpace, const char* name, bool engine)
    {
        RuntimeInitializeClassInfo info;
        info.m_AssemblyNameIndex = assembly;
        info.m_NamespaceIndex = nameSpace;
        info.m_ClassName = name;
        info.m_IsTovraClass = engine;
        manager->m_ClassInfos.push_back(info);
    }
    SInt32 AddMethod(int classIndex, const char* name)
    {
        RuntimeInitializeMethodInfo info;
        info.m_ClassIndex = classIndex;
        info.m_MethodName = name;
        manager->m_ClassMethodInfos.push_back(info);
        return SInt32(manager->m_ClassMethodInfos.size() - 1);
    }
};

std::vector<std::string> Strings(std::initializer_list<const char*> texts)
{
    return std::vector<std::string>(texts.begin(), texts.end());
}
} // namespace

TEST_F(RunOnLoadFixture, EngineMethodsRunBeforeTheGamesInBothPhases)
{
    const SInt32 prepare = AddMethod(0, "Prepare");
    const SInt32 finish = AddMethod(0, "Finish");
    const SInt32 start = AddMethod(1, "Start");
    const SInt32 late = AddMethod(1, "Late");
    const SInt32 inherited = AddMethod(1, "Inherited");
    manager->m_BeforeMethodExecutionOrders = {inherited, start};
    manager->m_BeforeTovraMethodExecutionOrders = {prepare};
    manager->m_AfterMethodExecutionOrders = {late};
    manager->m_AfterTovraMethodExecutionOrders = {finish, prepare};

    manager->ExecuteMethods(true);
    EXPECT_EQ(Calls(), Strings({"engine Prepare", "game Inherited", "game Start"}));
    Calls().clear();
    manager->ExecuteMethods(false);
    EXPECT_EQ(Calls(), Strings({"engine Finish", "engine Prepare", "game Late"}));
}

TEST_F(RunOnLoadFixture, MissingClassesAndMethodsAreSkippedQuietly)
{
    const SInt32 inOtherAssembly = AddMethod(2, "Start");
    const SInt32 gone = AddMethod(3, "Start");
    const SInt32 noSuchMethod = AddMethod(1, "Nope");
    const SInt32 start = AddMethod(1, "Start");
    manager->m_BeforeMethodExecutionOrders = {inOtherAssembly, gone, noSuchMethod, start};
    MessageLog log;
    manager->ExecuteMethods(true);
    EXPECT_EQ(Calls(), Strings({"game Start"}));
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(RunOnLoadFixture, IndicesOutOfRangeAreRefusedWithAnError)
{
    const SInt32 start = AddMethod(1, "Start");
    const SInt32 badClass = AddMethod(17, "Start");
    const SInt32 negativeClass = AddMethod(-1, "Start");
    AddClass(5, 0, "EngineSetup", true);  // class 4: assembly index out of range
    AddClass(0, -3, "EngineSetup", true); // class 5: namespace index out of range
    const SInt32 badAssembly = AddMethod(4, "Prepare");
    const SInt32 badNamespace = AddMethod(5, "Prepare");
    manager->m_BeforeMethodExecutionOrders = {99,          -1,           badClass, negativeClass,
                                              badAssembly, badNamespace, start};
    MessageLog log;
    manager->ExecuteMethods(true);
    EXPECT_EQ(Calls(), Strings({"game Start"}));
    EXPECT_EQ(
        log.Messages(),
        Strings(
            {"RuntimeInitializeOnLoadManager: method index 99 is out of range (5 methods)",
             "RuntimeInitializeOnLoadManager: method index -1 is out of range (5 methods)",
             "RuntimeInitializeOnLoadManager: method Start has class index 17 out of range (6 classes)",
             "RuntimeInitializeOnLoadManager: method Start has class index -1 out of range (6 classes)",
             "RuntimeInitializeOnLoadManager: class EngineSetup has assembly index 5 or namespace index 0 "
             "out of range",
             "RuntimeInitializeOnLoadManager: class EngineSetup has assembly index 0 or namespace index -3 "
             "out of range"}));
}

TEST_F(RunOnLoadFixture, OnlyStaticParameterlessMethodsAreInvokedAndExceptionsDoNotStopTheList)
{
    const SInt32 instance = AddMethod(1, "Instance");
    const SInt32 withArgument = AddMethod(1, "WithArgument");
    const SInt32 throws = AddMethod(1, "Throws");
    const SInt32 late = AddMethod(1, "Late");
    manager->m_AfterMethodExecutionOrders = {instance, withArgument, throws, late};
    MessageLog log;
    manager->ExecuteMethods(false);
    EXPECT_EQ(Calls(), Strings({"game Throws", "caught", "game Late"}));
    EXPECT_EQ(
        log.Messages(),
        Strings(
            {"RuntimeInitializeOnLoadManager: GameBoot.Instance is not a static method without parameters; "
             "it is not run",
             "RuntimeInitializeOnLoadManager: GameBoot.WithArgument is not a static method without "
             "parameters; it is not run"}));
}

TEST_F(RunOnLoadFixture, SceneLoadsInModes2And4RunTheMethods)
{
    manager->m_BeforeTovraMethodExecutionOrders = {AddMethod(0, "Prepare")};
    manager->m_AfterMethodExecutionOrders = {AddMethod(1, "Late")};
    RuntimeInitializeOnLoadManager::InitializeClass();
    SetGlobalManagerSlot(kRuntimeInitializeOnLoadManager, manager);
    // An empty batch: other modules' scene callbacks (the lightmap merge) read it too.
    AwakeFromLoadQueue queue(kMemTempAlloc);

    for (int mode : {0, 1, 3, 5, 2, 4})
    {
        Calls().clear();
        GetGlobalCallbacks().sceneLoadedBeforeAwake.Invoke(0, queue, mode);
        GetGlobalCallbacks().sceneLoadedAfterAwake.Invoke(0, queue, mode);
        if (mode == 2 || mode == 4)
            EXPECT_EQ(Calls(), Strings({"engine Prepare", "game Late"})) << mode;
        else
            EXPECT_TRUE(Calls().empty()) << mode;
    }

    RuntimeInitializeOnLoadManager::CleanupClass();
    Calls().clear();
    GetGlobalCallbacks().sceneLoadedBeforeAwake.Invoke(0, queue, 2);
    EXPECT_TRUE(Calls().empty());
    SetGlobalManagerSlot(kRuntimeInitializeOnLoadManager, nullptr);
}

TEST_F(RunOnLoadFixture, StoredFormMatchesHandBuiltBytes)
{
    manager->m_AssemblyNames = {"A.dll"};
    manager->m_NamespaceNames = {"N"};
    manager->m_ClassInfos.resize(1);
    manager->m_ClassInfos[0].m_NumOfMethods = 1;
    manager->m_ClassInfos[0].m_IsTovraClass = true;
    AddMethod(0, "Go");
    manager->m_ClassMethodInfos[0].m_OrderNumber = -5;
    manager->m_BeforeMethodExecutionOrders = {0};

    Bytes expected;
    expected.Int(1);
    expected.String("A.dll");
    expected.Int(1);
    expected.String("N");
    expected.Int(1);
    expected.Ints({0, 0}); // assembly and namespace indices
    expected.String("EngineSetup");
    expected.Ints({1, 0}); // method count and first method
    expected.Bool(true);
    expected.Align();
    expected.Int(1);
    expected.Int(0);
    expected.String("Go");
    expected.Int(-5);
    expected.Ints({0, 0, 1, 0, 0}); // before-engine, after-engine, before (one entry: 0), after
    EXPECT_EQ(Write(*manager, "RuntimeInitializeOnLoadManager"), expected.data);

    RuntimeInitializeOnLoadManager* copy =
        NewObjectWithLabel<RuntimeInitializeOnLoadManager>(kMemBaseObject, kMemBaseObject);
    EXPECT_EQ(Read(expected.data, *copy, "RuntimeInitializeOnLoadManager"), expected.data.size());
    EXPECT_EQ(Write(*copy, "RuntimeInitializeOnLoadManager"), expected.data);
    DeleteObjectWithLabel(copy, kMemBaseObject);
}
