#include <gtest/gtest.h>

#include <functional>

#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/ScriptComponentTestSupport.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer.h"

using namespace script_tests;
using bridge_tests::ClassPtr;
using bridge_tests::LogRecorder;

namespace
{
const char kMultipleDestroy[] = "Destroying object multiple times. Don't use DestroyImmediate on the same "
                                "object in OnDisable or OnDestroy.";

void Mark(const char* marker)
{
    ScriptCalls().push_back(std::string("|") + marker);
}

// Destroys the behaviour the managed instance stands for, at once.
void DestroySelf(qorvax::Object* self)
{
    DestroyObjectWithChecks(ScriptingObjectGetCachedPtr(scripting_detail::Engine(self)), false);
}

int CountErrors(const LogRecorder& log, const std::string& text)
{
    int count = 0;
    for (const LogRecorder::Entry& entry : log.entries)
        if (entry.message == text) ++count;
    return count;
}

using Scenario = std::function<void(ScriptWorld&)>;

struct CallOrderCase
{
    const char* name;
    Scenario run;
    std::vector<std::string> expected;
    int multipleDestroyErrors = 0;
};

class ScriptCallOrder : public ScriptWorld
{
};
} // namespace

TEST_F(ScriptCallOrder, LifecycleFollowsTheBehavioursState)
{
    auto lifecycle = [](ScriptWorld& w) -> QorvaxScript& { return w.ScriptFor(ClassPtr<LifecycleScript>()); };
    const CallOrderCase cases[] = {
        {"enabled on an active object",
         [&](ScriptWorld& w)
         {
             Tovra::GameObject& go = w.NewGameObject("Enabled");
             w.LoadBehaviour(go, &lifecycle(w));
             Mark("loaded");
             w.RunFrame();
             w.RunFrame();
             Mark("frames");
             DestroyObjectWithChecks(&go, false);
         },
         {"Awake", "OnEnable", "|loaded", "Start", "FixedUpdate", "Update", "LateUpdate", "FixedUpdate",
          "Update", "LateUpdate", "|frames", "OnDisable", "OnDestroy"}},
        {"disabled on an active object, enabled later",
         [&](ScriptWorld& w)
         {
             QorvaxBehaviour& b = w.LoadBehaviour(w.NewGameObject("Disabled"), &lifecycle(w), false);
             w.RunFrame();
             Mark("enable");
             b.SetEnabled(true);
             GetBehaviourManager()->Update();
         },
         {"Awake", "|enable", "OnEnable", "Start", "Update"}},
        {"inactive object, activated later",
         [&](ScriptWorld& w)
         {
             Tovra::GameObject& go = w.NewGameObject("Inactive", false);
             w.LoadBehaviour(go, &lifecycle(w));
             w.RunFrame();
             Mark("activate");
             go.Activate();
             w.RunFrame();
         },
         {"|activate", "Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}},
        {"scriptable object on load and destroy",
         [&](ScriptWorld& w)
         {
             QorvaxBehaviour& asset = w.LoadAsset(w.ScriptFor(ClassPtr<ScriptableScript>()));
             w.RunFrame();
             Mark("destroy");
             DestroyObjectWithChecks(&asset, false);
         },
         {"Awake", "OnEnable", "|destroy", "OnDisable", "OnDestroy"}},
        {"Awake throwing disables the behaviour",
         [&](ScriptWorld& w)
         {
             ScriptHooks()["Awake"] = [](qorvax::Object*) { qorvax::RaiseInvalidOperation("awake failed"); };
             QorvaxBehaviour& b = w.LoadBehaviour(w.NewGameObject("Throwing"), &lifecycle(w));
             EXPECT_FALSE(b.GetEnabled());
             w.RunFrame();
         },
         {"Awake", "OnDisable"}},
        {"destroyed in Start gets no Update",
         [&](ScriptWorld& w)
         {
             ScriptHooks()["Start"] = &DestroySelf;
             w.LoadBehaviour(w.NewGameObject("Short-lived"), &lifecycle(w));
             GetBehaviourManager()->Update();
             Mark("again");
             w.RunFrame();
         },
         {"Awake", "OnEnable", "Start", "OnDisable", "OnDestroy", "|again"}},
        {"DestroyImmediate inside OnDestroy",
         [&](ScriptWorld& w)
         {
             ScriptHooks()["OnDestroy"] = &DestroySelf;
             QorvaxBehaviour& b = w.LoadBehaviour(w.NewGameObject("Reentrant"), &lifecycle(w));
             DestroyObjectWithChecks(&b, false);
         },
         {"Awake", "OnEnable", "OnDisable", "OnDestroy"},
         1},
        {"the same m_Script again changes nothing",
         [&](ScriptWorld& w)
         {
             QorvaxScript& script = lifecycle(w);
             QorvaxBehaviour& b = w.LoadBehaviour(w.NewGameObject("Same"), &script);
             ScriptingObjectPtr before = b.GetInstance();
             Mark("same");
             b.SetScript(PPtr<QorvaxScript>(&script));
             EXPECT_EQ(b.GetInstance(), before);
             GetBehaviourManager()->Update();
         },
         {"Awake", "OnEnable", "|same", "Start", "Update"}},
        {"another m_Script leaves and re-enters the managers",
         [&](ScriptWorld& w)
         {
             QorvaxBehaviour& b = w.LoadBehaviour(w.NewGameObject("Switched"), &lifecycle(w));
             ScriptingObjectPtr before = b.GetInstance();
             Mark("switch");
             b.SetScript(PPtr<QorvaxScript>(&w.ScriptFor(ClassPtr<OtherScript>())));
             EXPECT_NE(b.GetInstance(), before);
             EXPECT_EQ(ScriptingObjectGetCachedPtr(before), nullptr);
             EXPECT_EQ(b.GetScriptClass(), ClassPtr<OtherScript>());
             w.RunFrame();
         },
         {"Awake", "OnEnable", "|switch", "OnDisable", "Update", "LateUpdate"}},
        {"a template state-machine behaviour gets nothing",
         [&](ScriptWorld& w)
         {
             QorvaxBehaviour& b = w.LoadBehaviour(w.NewGameObject("Template"),
                                                  &w.ScriptFor(ClassPtr<TemplateStateScript>()), true, true);
             EXPECT_TRUE(b.IsTemplateStateMachine());
             w.RunFrame();
             DestroyObjectWithChecks(&b, false);
         },
         {}},
    };
    for (const CallOrderCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogRecorder log;
        c.run(*this);
        EXPECT_EQ(TakeCalls(), c.expected);
        EXPECT_EQ(CountErrors(log, kMultipleDestroy), c.multipleDestroyErrors);
        ScriptHooks().clear();
        TearDown();
        SetUp();
    }
}

TEST_F(ScriptCallOrder, ExecutionOrderSortsTheUpdatePass)
{
    QorvaxScript& early = ScriptFor(ClassPtr<BaseUpdater>());
    QorvaxScript& late = ScriptFor(ClassPtr<DerivedUpdater>());
    early.SetExecutionOrder(-5);
    late.SetExecutionOrder(5);
    LoadBehaviour(NewGameObject("Late"), &late);
    LoadBehaviour(NewGameObject("Early"), &early);
    GetBehaviourManager()->Update();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"BaseUpdater.Update", "DerivedUpdater.Update"}));
}

TEST_F(ScriptCallOrder, MissingAndInvalidScriptsWarnAndRunNothing)
{
    struct Case
    {
        const char* name;
        ScriptingClassPtr klass;
        bool withScript;
        std::string warning;
    };
    const Case cases[] = {
        {"no script", nullptr, false,
         "The referenced script on this Behaviour (Game Object 'Holder') is missing!"},
        {"abstract class", ClassPtr<AbstractScript>(), true,
         "The class named 'ScriptTests.AbstractScript' is abstract. The script class can't be abstract!"},
        {"not a script class", ClassPtr<NotAScript>(), true,
         "The class named 'ScriptTests.NotAScript' is not derived from QorvaxBehaviour or ScriptableObject!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogRecorder log;
        QorvaxScript* script = c.withScript ? &ScriptFor(c.klass) : nullptr;
        Tovra::GameObject& go = NewGameObject("Holder");
        QorvaxBehaviour& b = LoadBehaviour(go, script);
        EXPECT_EQ(b.GetInstance(), nullptr);
        bool warned = false;
        for (const LogRecorder::Entry& entry : log.entries)
            warned |= entry.message == c.warning;
        EXPECT_TRUE(warned) << c.warning;
        RunFrame();
        EXPECT_TRUE(TakeCalls().empty());
    }
}

TEST_F(ScriptCallOrder, CallScriptMethodReportsOnlyExceptions)
{
    QorvaxBehaviour& b = LoadBehaviour(NewGameObject("Caller"), &ScriptFor(ClassPtr<LifecycleScript>()));
    TakeCalls();
    ScriptHooks()["Update"] = [](qorvax::Object*) { qorvax::RaiseInvalidOperation("update failed"); };
    LogRecorder log;
    EXPECT_FALSE(b.CallScriptMethod(b.GetMethod(kScriptMethodUpdate)));
    EXPECT_TRUE(b.CallScriptMethod(b.GetMethod(kScriptMethodStart)));
    EXPECT_TRUE(b.CallScriptMethod(ScriptingMethodHandle()));
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Update", "Start"}));
    ASSERT_FALSE(log.entries.empty());
}

TEST_F(ScriptCallOrder, AddingAScriptByTypeMakesItsScriptAtRunTime)
{
    Tovra::GameObject& go = NewGameObject("Added");
    ScriptingObjectPtr component =
        AddComponentWithType(go, ScriptingClassGetSystemType(ClassPtr<OtherScript>()));
    ASSERT_NE(component, nullptr);
    QorvaxScript* script = FindQorvaxScriptByClass((*m_Manager)->m_Scripts, ClassPtr<OtherScript>());
    ASSERT_NE(script, nullptr);
    m_Objects.push_back(script->GetInstanceID());
    EXPECT_FALSE(script->GetPropertiesHash().IsValid());
    auto* behaviour = dynamic_cast<QorvaxBehaviour*>(ScriptingObjectGetCachedPtr(component));
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->GetScript().GetInstanceID(), script->GetInstanceID());
    GetBehaviourManager()->Update();
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"Update"});
}

TEST_F(ScriptCallOrder, UnloadingDisablesScriptableObjectsOnly)
{
    QorvaxBehaviour& asset = LoadAsset(ScriptFor(ClassPtr<ScriptableScript>()));
    QorvaxBehaviour& component =
        LoadBehaviour(NewGameObject("Scene object"), &ScriptFor(ClassPtr<LifecycleScript>()));
    TakeCalls();
    EXPECT_TRUE(asset.PrepareForUnload());
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"OnDisable"});
    EXPECT_TRUE(component.PrepareForUnload());
    EXPECT_TRUE(TakeCalls().empty()) << "a scene's component is not an unloaded asset";

    ScriptHooks()["OnDisable"] = &DestroySelf;
    EXPECT_FALSE(asset.PrepareForUnload()) << "the asset destroyed itself in OnDisable";
}

namespace
{
dynamic_array<UInt8> WriteBehaviour(QorvaxBehaviour& behaviour)
{
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(writer);
    behaviour.TransferBinaryWrite(transfer);
    transfer.CompleteWriting();
    return buffer;
}

void ReadBehaviour(QorvaxBehaviour& behaviour, const dynamic_array<UInt8>& bytes)
{
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(0);
    transfer.SetupRead(reader, 0, bytes.size());
    behaviour.TransferBinaryRead(transfer);
    EXPECT_EQ(transfer.EndReading(), bytes.size());
}

class MapScript : public GenerateIDFunctor
{
public:
    MapScript(int from, int to) : m_From(from), m_To(to) {}
    SInt32 GenerateInstanceID(SInt32 instanceID, UInt32) override
    {
        visited.push_back(instanceID);
        return instanceID == m_From ? m_To : instanceID;
    }
    std::vector<int> visited;

private:
    int m_From;
    int m_To;
};

class QorvaxBehaviourTransfer : public ScriptWorld
{
};
} // namespace

TEST_F(QorvaxBehaviourTransfer, ReadingBindsTheStoredScriptOnceAndKeepsTheName)
{
    QorvaxScript& script = ScriptFor(ClassPtr<LifecycleScript>());
    QorvaxBehaviour& source = LoadAsset(script);
    source.SetName("Settings");
    const dynamic_array<UInt8> bytes = WriteBehaviour(source);
    EXPECT_EQ(bytes.size() % 4, 0u);

    auto* copy = static_cast<QorvaxBehaviour*>(
        Object::Produce(QorvaxBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(copy->GetInstanceID());
    ReadBehaviour(*copy, bytes);
    EXPECT_EQ(copy->GetScript().GetInstanceID(), script.GetInstanceID());
    EXPECT_STREQ(copy->GetName(), "Settings");
    ASSERT_NE(copy->GetInstance(), nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(copy->GetInstance()), ClassPtr<LifecycleScript>());
    EXPECT_EQ(copy->GetScriptCache(), source.GetScriptCache()) << "one class, one cache";

    ScriptingObjectPtr instance = copy->GetInstance();
    ReadBehaviour(*copy, bytes);
    EXPECT_EQ(copy->GetInstance(), instance) << "the same m_Script keeps the instance";
}

TEST_F(QorvaxBehaviourTransfer, WithoutAnInstanceOnlyTheThreePartsAreStored)
{
    auto* bare = static_cast<QorvaxBehaviour*>(
        Object::Produce(QorvaxBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(bare->GetInstanceID());
    bare->SetName("abc");
    // game object reference, enabled byte and padding, script reference, name length and bytes.
    EXPECT_EQ(WriteBehaviour(*bare).size(), 12u + 4u + 12u + 4u + 4u);
}

TEST_F(QorvaxBehaviourTransfer, TypeTreeDescribesTheOwnFields)
{
    QorvaxBehaviour& b = LoadAsset(ScriptFor(ClassPtr<LifecycleScript>()));
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    b.TransferTypeTreeBuild(build);
    ASSERT_GT(tree.GetNodeCount(), 0u);
    EXPECT_STREQ(tree.Root().GetName(), "Base");
    EXPECT_STREQ(tree.Root().GetType(), "QorvaxBehaviour");
    std::vector<std::string> fields;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
        if (tree.GetNode(i).m_Level == 1)
        {
            TypeTreeIterator it(&tree, i);
            fields.push_back(std::string(it.GetName()) + ":" + it.GetType());
        }
    EXPECT_EQ(fields, (std::vector<std::string>{"m_GameObject:PPtr<GameObject>", "m_Enabled:UInt8",
                                                "m_Script:PPtr<QorvaxScript>", "m_Name:string"}));
}

TEST_F(QorvaxBehaviourTransfer, RemappingRebindsOnlyWhenWritingBack)
{
    QorvaxScript& first = ScriptFor(ClassPtr<LifecycleScript>());
    QorvaxScript& second = ScriptFor(ClassPtr<OtherScript>());
    QorvaxBehaviour& b = LoadAsset(first);
    for (bool writeBack : {false, true})
    {
        SCOPED_TRACE(writeBack);
        MapScript map(first.GetInstanceID(), second.GetInstanceID());
        PPtrRemapTransfer remap(0, map, writeBack);
        b.TransferPPtrRemap(remap);
        EXPECT_NE(std::find(map.visited.begin(), map.visited.end(), first.GetInstanceID()),
                  map.visited.end());
        EXPECT_EQ(b.GetScriptClass(), writeBack ? ClassPtr<OtherScript>() : ClassPtr<LifecycleScript>());
    }
}
