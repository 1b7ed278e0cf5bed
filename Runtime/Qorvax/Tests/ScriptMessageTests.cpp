#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingObjectServices.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/CoroutineTestSupport.h"
#include "Runtime/Rendering/Camera/CameraRenderServices.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Transform/Transform.h"

using namespace script_tests;
using bridge_tests::ClassPtr;
using bridge_tests::LogRecorder;
using Calls = std::vector<std::string>;

namespace
{
int CountLogged(const LogRecorder& log, const std::string& text)
{
    int count = 0;
    for (const LogRecorder::Entry& entry : log.entries)
        if (entry.message.find(text) != std::string::npos) ++count;
    return count;
}

class ScriptMessages : public CoroutineWorld
{
public:
    QorvaxBehaviour& AddScript(Tovra::GameObject& gameObject, ScriptingClassPtr klass, bool enabled = true)
    {
        return LoadBehaviour(gameObject, &ScriptFor(klass), enabled);
    }
    void Parent(Tovra::GameObject& child, Tovra::GameObject& parent)
    {
        static_cast<Transform*>(child.QueryTransform())->SetParent(static_cast<Transform*>(parent.QueryTransform()));
    }
    // Runs a managed method of the behaviour's instance; the exception message, or "" when none.
    std::string CallManaged(QorvaxBehaviour& behaviour, const char* name, std::function<void(ScriptingInvocation&)> args)
    {
        ScriptingInvocation invocation(ScriptingFindMethod(ClassPtr<TovraEngine::QorvaxBehaviour>(), name, -1));
        invocation.object = behaviour.GetInstance();
        invocation.logException = false;
        args(invocation);
        ScriptingExceptionPtr exception = nullptr;
        invocation.Invoke(&exception);
        if (exception == nullptr) return "";
        return static_cast<qorvax::Exception*>(Kit(exception))->GetMessage();
    }
};
} // namespace

TEST_F(ScriptMessages, EngineMessagesReachScriptMethods)
{
    struct Case
    {
        const char* name;
        MessageIdentifier* message;
        std::function<void(MessageData&)> data;
        bool enabled;
        Calls expected;
    };
    auto none = [](MessageData&) {};
    const Case cases[] = {
        {"no argument, enabled", &kTransformParentChanged, none, true, {"OnTransformParentChanged"}},
        {"no argument, disabled: still delivered", &kTransformParentChanged, none, false, {"OnTransformParentChanged"}},
        {"option 4, enabled", &kWillRenderObject, none, true, {"OnWillRenderObject"}},
        {"option 4, disabled: skipped", &kWillRenderObject, none, false, {}},
        {"a float", &kJointBreak, [](MessageData& d) { d.SetData(2.5f, kMessageParameterFloat); }, true,
         {"OnJointBreak 2.500000"}},
        {"a boolean", &kApplicationPause, [](MessageData& d) { d.SetData(true, kMessageParameterBool); }, true,
         {"OnApplicationPause true"}},
        {"a collision the script leaves out", &kCollisionStay,
         [](MessageData& d) { d.SetData(0, kMessageParameterCollision); }, true, {"OnCollisionStay"}},
        {"a message the script has no method for", &kTriggerEnter, none, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tovra::GameObject& go = NewGameObject("Receiver");
        AddScript(go, ClassPtr<MessageReceiver>(), c.enabled);
        TakeCalls();
        MessageData data;
        c.data(data);
        go.DispatchMessage(*c.message, data);
        EXPECT_EQ(c.expected, TakeCalls());
        DestroyObjectWithChecks(&go, false);
    }
}

TEST_F(ScriptMessages, ObjectArgumentsMustFitTheParameter)
{
    LogRecorder log;
    Tovra::GameObject& go = NewGameObject("Receiver");
    QorvaxBehaviour& receiver = AddScript(go, ClassPtr<MessageReceiver>());
    QorvaxBehaviour& host = AddScript(go, ClassPtr<CoroutineHost>());
    TakeCalls();

    MessageData fits;
    fits.type = kMessageParameterManagedObject;
    fits.managedObject = reinterpret_cast<ScriptingObject*>(host.GetInstance());
    go.DispatchMessage(kControllerColliderHit, fits);
    EXPECT_EQ(Calls({"OnControllerColliderHit host"}), TakeCalls());

    MessageData wrong = fits;
    wrong.managedObject = reinterpret_cast<ScriptingObject*>(receiver.GetInstance());
    go.DispatchMessage(kControllerColliderHit, wrong);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(1, CountLogged(log, "OnControllerColliderHit couldn't be called because the expected parameter "
                                  "CoroutineHost doesn't match MessageReceiver."));
}

TEST_F(ScriptMessages, HandlersReturningEnumeratorsRunAsCoroutines)
{
    Tovra::GameObject& go = NewGameObject("Receiver");
    QorvaxBehaviour& receiver = AddScript(go, ClassPtr<MessageReceiver>());
    MessageData data;
    go.DispatchMessage(kBecameVisible, data);
    Frame(false);
    EXPECT_EQ(Calls({"v0", "v1", "|"}), TakeCalls());
    EXPECT_EQ(0u, GetDelayedCallManager().GetQueuedCallCount());
    (void)receiver;
}

TEST_F(ScriptMessages, MessageMaskFollowsTheMethodTable)
{
    Tovra::GameObject& go = NewGameObject("Masked");
    QorvaxBehaviour& receiver = AddScript(go, ClassPtr<MessageReceiver>());
    QorvaxBehaviour& host = AddScript(go, ClassPtr<CoroutineHost>());
    // OnCollisionStay 0x1, OnWillRenderObject 0x10, OnTriggerStay 0x200.
    EXPECT_EQ(0x211u, receiver.GetMessageMask());
    EXPECT_EQ(0u, host.GetMessageMask());
    EXPECT_EQ(0x211u, go.GetMessageMask() & 0x211u);
}

TEST_F(ScriptMessages, EnabledBindingThresholds)
{
    QorvaxBehaviourPropertyBinding binding;
    Tovra::GameObject& go = NewGameObject("Animated");
    QorvaxBehaviour& behaviour = AddScript(go, ClassPtr<MessageReceiver>());
    struct Case
    {
        float value;
        bool enabled;
    };
    GenericBinding generic;
    BoundCurve curve;
    EXPECT_EQ(kAnimationBindingBool, binding.ResolveTarget(&behaviour, generic, curve));
    EXPECT_EQ(curve.targetObject, &behaviour);
    for (Case c : {Case{0.0005f, false}, Case{-1.0f, true}, Case{0.0f, false}, Case{0.002f, true}, Case{-0.0005f, false}})
    {
        SCOPED_TRACE(c.value);
        binding.WriteFloat(curve, c.value);
        EXPECT_EQ(c.enabled, behaviour.GetEnabled());
        EXPECT_EQ(c.enabled ? 1.0f : 0.0f, binding.ReadFloat(curve));
    }
    EXPECT_TRUE(binding.MatchAttribute("m_Enabled", false, generic));
    EXPECT_FALSE(binding.MatchAttribute("m_Enabled", true, generic));
    EXPECT_FALSE(binding.MatchAttribute("m_enabled", false, generic));
}

TEST_F(ScriptMessages, SendMessageFamily)
{
    Tovra::GameObject& root = NewGameObject("Root");
    Tovra::GameObject& middle = NewGameObject("Middle");
    Tovra::GameObject& leaf = NewGameObject("Leaf");
    Tovra::GameObject& inactive = NewGameObject("Inactive", false);
    Parent(middle, root);
    Parent(leaf, middle);
    Parent(inactive, root);
    for (Tovra::GameObject* go : {&root, &middle, &leaf, &inactive}) AddScript(*go, ClassPtr<MessageReceiver>());
    AddScript(middle, ClassPtr<CoroutineHost>());
    TakeCalls();

    EXPECT_TRUE(SendScriptingMessage(middle, "Ping", nullptr));
    EXPECT_EQ(Calls({"Receiver.Ping", "Ping"}), TakeCalls());
    EXPECT_FALSE(SendScriptingMessage(middle, "Nobody", nullptr));
    EXPECT_FALSE(SendScriptingMessage(inactive, "Ping", nullptr));
    EXPECT_TRUE(TakeCalls().empty());

    EXPECT_TRUE(SendScriptingMessageUpwards(leaf, "Ping", nullptr));
    EXPECT_EQ(Calls({"Receiver.Ping", "Receiver.Ping", "Ping", "Receiver.Ping"}), TakeCalls());

    EXPECT_TRUE(BroadcastScriptingMessage(root, "Ping", nullptr));
    EXPECT_EQ(Calls({"Receiver.Ping", "Receiver.Ping", "Ping", "Receiver.Ping"}), TakeCalls());
}

TEST_F(ScriptMessages, BroadcastSkipsASiblingDestroyedByAReceiver)
{
    Tovra::GameObject& root = NewGameObject("Root");
    Tovra::GameObject& first = NewGameObject("First");
    Tovra::GameObject& second = NewGameObject("Second");
    Tovra::GameObject& third = NewGameObject("Third");
    for (Tovra::GameObject* child : {&first, &second, &third})
    {
        Parent(*child, root);
        AddScript(*child, ClassPtr<MessageReceiver>());
    }
    AddScript(first, ClassPtr<CoroutineHost>());
    TakeCalls();
    const int secondID = second.GetInstanceID();
    ScriptHooks()["Ping"] = [&](qorvax::Object*) { DestroyObjectWithChecks(&second, false); };
    EXPECT_TRUE(BroadcastScriptingMessage(root, "Ping", nullptr));
    EXPECT_EQ(nullptr, FindInstanceIDInMap(secondID));
    // First's two receivers (Second hears of its unparenting as it goes), then Third's: Second was
    // gone before its turn.
    EXPECT_EQ(Calls({"Receiver.Ping", "Ping", "OnTransformParentChanged", "Receiver.Ping"}), TakeCalls());
}

TEST_F(ScriptMessages, InvokeRepeatRates)
{
    struct Case
    {
        float repeatRate;
        const char* exception;
        int pingsInFourFrames;
    };
    // Frames are 0.2 s apart; the first call is due 0.1 s after scheduling.
    const Case cases[] = {
        {0.000001f, "Invoke repeat rate has to be larger than 0.00001F)", 0},
        {-1.0f, "Invoke repeat rate has to be larger than 0.00001F)", 0},
        {0.0f, nullptr, 1},
        {0.5f, nullptr, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.repeatRate);
        Tovra::GameObject& go = NewGameObject("Invoker");
        QorvaxBehaviour& host = AddScript(go, ClassPtr<CoroutineHost>());
        const size_t queued = GetDelayedCallManager().GetQueuedCallCount();
        const std::string raised = CallManaged(host, "InvokeRepeating", [&](ScriptingInvocation& call) {
            call.AddObject(ScriptingStringNew("Ping"));
            call.AddFloat(0.1f);
            call.AddFloat(c.repeatRate);
        });
        EXPECT_EQ(c.exception != nullptr ? c.exception : "", raised);
        EXPECT_EQ(c.exception == nullptr, IsInvokingScriptMethod(host, "Ping"));
        EXPECT_EQ(queued + (c.exception == nullptr ? 1 : 0), GetDelayedCallManager().GetQueuedCallCount());
        EXPECT_FALSE(IsInvokingScriptMethod(host, "ping"));
        TakeCalls();
        for (int i = 0; i < 4; ++i) Frame(false);
        Calls calls = TakeCalls();
        EXPECT_EQ(c.pingsInFourFrames, std::count(calls.begin(), calls.end(), "Ping"));
        EXPECT_EQ(c.repeatRate > 0.0f && c.exception == nullptr, IsInvokingAnyScript(host));
        CancelScriptInvoke(host, "Pong");
        EXPECT_EQ(c.repeatRate > 0.0f && c.exception == nullptr, IsInvokingAnyScript(host));
        CancelScriptInvoke(host, "Ping");
        EXPECT_FALSE(IsInvokingAnyScript(host));
        DestroyObjectWithChecks(&go, false);
    }
}

TEST_F(ScriptMessages, InvokeOfAMethodWithParametersDoesNothing)
{
    Tovra::GameObject& go = NewGameObject("Invoker");
    QorvaxBehaviour& host = AddScript(go, ClassPtr<CoroutineHost>());
    EXPECT_EQ("", CallManaged(host, "Invoke", [](ScriptingInvocation& call) {
                  call.AddObject(ScriptingStringNew("TakeInt"));
                  call.AddFloat(0.0f);
              }));
    ScheduleScriptInvoke(host, "Pong", 0.0f, 0.0f);
    TakeCalls();
    Frame(false);
    EXPECT_EQ(Calls({"Pong", "|"}), TakeCalls());
    EXPECT_FALSE(IsInvokingAnyScript(host));
}

TEST_F(ScriptMessages, DestroyWithDelayZeroDisablesOneLevelDeep)
{
    Tovra::GameObject& parent = NewGameObject("Parent");
    Tovra::GameObject& child = NewGameObject("Child");
    Tovra::GameObject& grandchild = NewGameObject("Grandchild");
    Parent(child, parent);
    Parent(grandchild, child);
    QorvaxBehaviour& p = AddScript(parent, ClassPtr<MessageReceiver>());
    QorvaxBehaviour& c = AddScript(child, ClassPtr<MessageReceiver>());
    QorvaxBehaviour& g = AddScript(grandchild, ClassPtr<MessageReceiver>());
    const int parentID = parent.GetInstanceID();

    DestroyObjectFromScripting(parentID, 0.0f);
    EXPECT_FALSE(p.GetEnabled());
    EXPECT_FALSE(c.GetEnabled());
    EXPECT_TRUE(g.GetEnabled());
    EXPECT_NE(nullptr, FindInstanceIDInMap(parentID));
    Frame(false);
    EXPECT_EQ(nullptr, FindInstanceIDInMap(parentID));

    DestroyObjectFromScripting(parentID, 0.0f); // gone: nothing happens
    Tovra::GameObject& other = NewGameObject("Other");
    QorvaxBehaviour& o = AddScript(other, ClassPtr<MessageReceiver>());
    const int behaviourID = o.GetInstanceID();
    DestroyObjectFromScripting(behaviourID, 0.5f);
    EXPECT_TRUE(o.GetEnabled());
    Frame(false);
    EXPECT_NE(nullptr, FindInstanceIDInMap(behaviourID));
    Frame(false);
    Frame(false);
    EXPECT_EQ(nullptr, FindInstanceIDInMap(behaviourID));
}

TEST_F(ScriptMessages, FindObjectsOfTypeModes)
{
    Tovra::GameObject& active = NewGameObject("Active");
    Tovra::GameObject& inactive = NewGameObject("Inactive", false);
    Tovra::GameObject& hidden = NewGameObject("Hidden");
    Tovra::GameObject& asset = NewGameObject("Asset");
    AddScript(active, ClassPtr<DerivedReceiver>());
    AddScript(inactive, ClassPtr<MessageReceiver>());
    AddScript(hidden, ClassPtr<MessageReceiver>()).SetHideFlags(4);
    LoadBehaviour(asset, &ScriptFor(ClassPtr<MessageReceiver>()), true, true);
    AddScript(active, ClassPtr<CoroutineHost>());

    ScriptingObjectPtr type = ScriptingClassGetSystemType(ClassPtr<MessageReceiver>());
    EXPECT_EQ(3u, ScriptingArrayLength(FindObjectsOfTypeForScripting(type, 0)));
    EXPECT_EQ(1u, ScriptingArrayLength(FindObjectsOfTypeForScripting(type, 1)));
    EXPECT_EQ(4u, ScriptingArrayLength(FindObjectsOfTypeForScripting(type, 2)));
    ScriptingArrayPtr derived =
        FindObjectsOfTypeForScripting(ScriptingClassGetSystemType(ClassPtr<DerivedReceiver>()), 1);
    ASSERT_EQ(1u, ScriptingArrayLength(derived));
    EXPECT_EQ(ClassPtr<DerivedReceiver>(), ScriptingObjectGetClass(ScriptingArrayGetRef(derived, 0)));

    LogRecorder log;
    EXPECT_EQ(nullptr, FindObjectsOfTypeForScripting(nullptr, 1));
    EXPECT_EQ(nullptr, FindObjectsOfTypeForScripting(ScriptingClassGetSystemType(ClassPtr<NotARoutine>()), 1));
    EXPECT_EQ(1, CountLogged(log, "FindAllObjectsOfType: Invalid Type"));
    EXPECT_EQ(1, CountLogged(log, "FindAllObjectsOfType: The type has to be derived from TovraEngine.Object. Type is "
                                  "NotARoutine."));
}

TEST_F(ScriptMessages, ScriptableObjectsByName)
{
    ScriptFor(ClassPtr<DataAsset>());
    ScriptFor(ClassPtr<CoroutineHost>());
    struct Case
    {
        const char* name;
        const char* error;
    };
    const Case cases[] = {
        {"Missing", "Instance of Missing couldn't be created because there is no script with that name."},
        {"CoroutineHost",
         "Instance of CoroutineHost couldn't be created. The the script class needs to derive from ScriptableObject."},
        {"DataAsset", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogRecorder log;
        TakeCalls();
        ScriptingObjectPtr created = CreateScriptableObjectByName(c.name);
        if (c.error != nullptr)
        {
            EXPECT_EQ(nullptr, created);
            EXPECT_EQ(1, CountLogged(log, c.error));
            continue;
        }
        ASSERT_NE(nullptr, created);
        EXPECT_EQ(Calls({"DataAsset.Awake"}), TakeCalls());
        Object* native = ScriptingObjectGetCachedPtr(created);
        ASSERT_NE(nullptr, native);
        m_Objects.push_back(native->GetInstanceID());
    }
    ScriptingObjectPtr fromType = CreateScriptableObjectFromType(ScriptingClassGetSystemType(ClassPtr<DataAsset>()), true);
    ASSERT_NE(nullptr, fromType);
    m_Objects.push_back(ScriptingObjectGetInstanceID(fromType));
    EXPECT_EQ(nullptr, CreateScriptableObjectFromType(nullptr, true));
}

TEST_F(ScriptMessages, RenderObjectRunsTheStartCheckAndNeedsAnActiveObject)
{
    Tovra::GameObject& go = NewGameObject("Rendered");
    QorvaxBehaviour& receiver = AddScript(go, ClassPtr<MessageReceiver>());
    TakeCalls();
    receiver.CallOnRenderObject();
    EXPECT_TRUE(receiver.DidStart());
    EXPECT_EQ(Calls({"OnRenderObject"}), TakeCalls());
    go.SetActive(false);
    receiver.CallOnRenderObject();
    EXPECT_TRUE(TakeCalls().empty());
}

// The camera render's pass reaches enabled behaviours with "OnRenderObject" only, each once.
TEST_F(ScriptMessages, RenderObjectPassFollowsEnabling)
{
    EXPECT_NE(nullptr, GetCameraRenderServices().invokeOnRenderObject);
    Tovra::GameObject& go = NewGameObject("Rendered");
    QorvaxBehaviour& first = AddScript(go, ClassPtr<MessageReceiver>());
    QorvaxBehaviour& second = AddScript(NewGameObject("Second"), ClassPtr<MessageReceiver>());
    QorvaxBehaviour& without = AddScript(go, ClassPtr<CoroutineHost>());
    EXPECT_TRUE(first.IsInRenderObjectList());
    EXPECT_FALSE(without.IsInRenderObjectList());
    TakeCalls();
    CallOnRenderObjectBehaviours();
    EXPECT_EQ(Calls({"OnRenderObject", "OnRenderObject"}), TakeCalls());

    first.SetEnabled(false);
    CallOnRenderObjectBehaviours();
    EXPECT_EQ(Calls({"OnRenderObject"}), TakeCalls());
    first.SetEnabled(true);
    first.SetEnabled(true);
    second.GetGameObjectPtr()->SetActive(false);
    CallOnRenderObjectBehaviours();
    EXPECT_EQ(Calls({"OnRenderObject"}), TakeCalls());
    EXPECT_TRUE(first.IsInRenderObjectList());
    EXPECT_FALSE(second.IsInRenderObjectList());
}

TEST_F(ScriptMessages, ManagedCallersOfMessagesAndDestroy)
{
    Tovra::GameObject& parent = NewGameObject("Parent");
    Tovra::GameObject& child = NewGameObject("Child");
    Parent(child, parent);
    QorvaxBehaviour& top = AddScript(parent, ClassPtr<MessageReceiver>());
    AddScript(child, ClassPtr<CoroutineHost>());
    TakeCalls();
    auto* component = static_cast<TovraEngine::Component*>(Kit(top.GetInstance()));
    component->BroadcastMessage(qorvax::StringNew(std::string("Ping")), nullptr, TovraEngine::SendMessageOptions::RequireReceiver);
    EXPECT_EQ(Calls({"Receiver.Ping", "Ping"}), TakeCalls());
    component->SendMessage(qorvax::StringNew(std::string("Nobody")), nullptr, TovraEngine::SendMessageOptions::DontRequireReceiver);
    EXPECT_TRUE(TakeCalls().empty());
    auto* managedChild = static_cast<TovraEngine::GameObject*>(Kit(GetOrCreateScriptingWrapper(&child)));
    managedChild->SendMessage(qorvax::StringNew(std::string("TakeInt")), qorvax::BoxValue(int32_t(4)),
                              TovraEngine::SendMessageOptions::RequireReceiver);
    EXPECT_EQ(Calls({"TakeInt 4"}), TakeCalls());

    const int topID = top.GetInstanceID();
    TovraEngine::Object::Destroy(component, 0.0f);
    EXPECT_FALSE(top.GetEnabled());
    Frame(false);
    EXPECT_EQ(nullptr, FindInstanceIDInMap(topID));
    TovraEngine::Object::Destroy(nullptr, 0.0f);
    TovraEngine::Object::DestroyImmediate(static_cast<TovraEngine::Object*>(Kit(GetOrCreateScriptingWrapper(&child))), true);
    EXPECT_EQ(nullptr, FindInstanceIDInMap(managedChild->instanceID));
}

namespace
{
// Answers every collision record with the object it was given, counting the records it saw.
class CollisionPhysics : public IPhysics
{
public:
    explicit CollisionPhysics(ScriptingObjectPtr answer) : m_Previous(GetPhysicsModule()), m_Answer(answer)
    {
        SetPhysicsModule(this);
    }
    ~CollisionPhysics() override { SetPhysicsModule(m_Previous); }
    void SetCapsuleHeight(Tovra::Component&, float) override {}
    Vector3f GetGravity() const override { return Vector3f::zero; }
    ScriptingObjectPtr CreateScriptingCollision(const Collision& collision) override
    {
        records.push_back(&collision);
        return m_Answer;
    }
    std::vector<const Collision*> records;

private:
    IPhysics* m_Previous;
    ScriptingObjectPtr m_Answer;
};
} // namespace

// The bridge asks the physics module for the managed collision of a record; without a record it
// asks nothing and the argument is null.
TEST_F(ScriptMessages, CollisionArgumentsComeFromThePhysicsModule)
{
    Tovra::GameObject& go = NewGameObject("Receiver");
    AddScript(go, ClassPtr<MessageReceiver>());
    QorvaxBehaviour& host = AddScript(go, ClassPtr<CoroutineHost>());
    CollisionPhysics physics(host.GetInstance());
    TakeCalls();

    int record = 0;
    MessageData data;
    data.SetRecord(&record, kMessageParameterCollision);
    go.DispatchMessage(kCollisionStay, data);
    ASSERT_EQ(physics.records.size(), 1u);
    EXPECT_EQ(static_cast<const void*>(physics.records[0]), static_cast<const void*>(&record));
    EXPECT_EQ(Calls({"OnCollisionStay"}), TakeCalls());

    MessageData empty;
    empty.SetRecord(nullptr, kMessageParameterCollision);
    go.DispatchMessage(kCollisionStay, empty);
    EXPECT_EQ(physics.records.size(), 1u);
    EXPECT_EQ(Calls({"OnCollisionStay"}), TakeCalls());
}
