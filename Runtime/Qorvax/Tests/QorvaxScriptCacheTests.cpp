#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Animation/Playables/StateMachineBehaviourMessages.h"
#include "Runtime/Core/MurmurHash.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxScriptCache.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/ScriptComponentTestSupport.h"

using namespace script_tests;
using bridge_tests::ClassPtr;
using bridge_tests::LogRecorder;

namespace
{
class ScriptMethodCache : public ScriptWorld
{
public:
    // A fresh record of the class (not the shared one), with the errors its build logged.
    QorvaxScriptCache* Build(ScriptingClassPtr klass, std::vector<std::string>* errors = nullptr)
    {
        LogRecorder log;
        QorvaxScriptCache* cache = AcquireQorvaxScriptCache(klass);
        m_Acquired.push_back(cache);
        if (errors != nullptr)
            for (const LogRecorder::Entry& entry : log.entries)
                errors->push_back(entry.message);
        return cache;
    }
    void TearDown() override
    {
        for (QorvaxScriptCache* cache : m_Acquired)
            QorvaxScriptCache::Release(cache);
        ScriptWorld::TearDown();
    }
    std::vector<QorvaxScriptCache*> m_Acquired;
};

ScriptingClassPtr MethodClass(const QorvaxScriptCache& cache, int index)
{
    const ScriptingMethodHandle& method = cache.GetMethod(index);
    return method.IsNull() ? nullptr : ScriptingMethodGetClass(method.method);
}

int MessageIndex(const MessageIdentifier& message)
{
    return kScriptMethodFixedCount + GetMessageHandlerRegistry().FindMessageID(message.messageName);
}
} // namespace

TEST_F(ScriptMethodCache, TheDerivedMethodWinsAndTheBasesFillTheRest)
{
    QorvaxScriptCache* cache = Build(ClassPtr<DerivedUpdater>());
    EXPECT_EQ(cache->kind, kScriptKindQorvaxBehaviour);
    EXPECT_EQ(MethodClass(*cache, kScriptMethodUpdate), ClassPtr<DerivedUpdater>());
    EXPECT_EQ(MethodClass(*cache, kScriptMethodLateUpdate), ClassPtr<BaseUpdater>());
    EXPECT_TRUE(cache->GetMethod(kScriptMethodFixedUpdate).IsNull());
}

TEST_F(ScriptMethodCache, SignatureRulesDecideEachEntry)
{
    std::vector<std::string> errors;
    QorvaxScriptCache* cache = Build(ClassPtr<SignatureScript>(), &errors);
    struct Entry
    {
        const char* what;
        int index;
        bool stored;
    };
    const Entry entries[] = {
        {"Update with a parameter", kScriptMethodUpdate, false},
        {"enumerator Start as a plain method", kScriptMethodStart, false},
        {"enumerator Start as a coroutine", kScriptMethodCoroutineStart, true},
        {"enumerator Awake", kScriptMethodAwake, false},
        {"OnRenderImage with one parameter", kScriptMethodRenderImage, false},
        {"parameterless OnDestroy", kScriptMethodDestroy, true},
        {"OnCollisionEnter taking a Collision", MessageIndex(kCollisionEnter), true},
        {"OnCollisionExit taking an integer", MessageIndex(kCollisionExit), false},
        {"OnApplicationPause taking a bool", MessageIndex(kApplicationPause), true},
        {"OnApplicationFocus with two parameters", MessageIndex(kApplicationFocus), false},
        {"OnTransformChanged is not for scripts", MessageIndex(kTransformChanged), false},
        {"OnStateEnter taking only an integer", 21, false},
    };
    for (const Entry& e : entries)
        EXPECT_EQ(cache->GetMethod(e.index).IsValid(), e.stored) << e.what;

    const std::vector<std::string> expected = {
        "Script error (SignatureScript): Update() can not take parameters.",
        "Script error (SignatureScript): Awake() can not be a coroutine.",
        "Script error (SignatureScript): OnRenderImage.\nThe function must have exactly 2 parameters.\n"
        "The function will be ignored.",
        "Script error: OnApplicationFocus\nThe message must have 0 or 1 parameters.\nThe message will be "
        "ignored.",
        "Script error: OnCollisionExit\nThis message parameter has to be of type: \nThe message will be "
        "ignored.",
        "Script error (SignatureScript): OnStateEnter.\nThe function must have exactly 3 parameters.\n"
        "The function will be ignored.",
    };
    for (const std::string& message : expected)
        EXPECT_NE(std::find(errors.begin(), errors.end(), message), errors.end()) << message;
    // The first build may also fill the engine's class cache, which logs what the runtime lacks.
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& e) { return e.rfind("Script error", 0) == 0; }),
              std::ptrdiff_t(expected.size()));
}

TEST_F(ScriptMethodCache, KindsOfClassesThatCannotBeScripts)
{
    struct Case
    {
        const char* what;
        ScriptingClassPtr klass;
        int kind;
        const char* message;
    };
    const Case cases[] = {
        {"behaviour", ClassPtr<LifecycleScript>(), kScriptKindQorvaxBehaviour, ""},
        {"scriptable object", ClassPtr<ScriptableScript>(), kScriptKindScriptableObject, ""},
        {"abstract", ClassPtr<AbstractScript>(), kScriptKindAbstract,
         "The class named 'AbstractScript' is abstract. The script class can't be abstract!"},
        {"neither", ClassPtr<NotAScript>(), kScriptKindNotDerived,
         "The class named 'NotAScript' is not derived from QorvaxBehaviour or ScriptableObject!"},
        {"no class", nullptr, kScriptKindNoClass, "The referenced script on this Behaviour is missing!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QorvaxScriptCache* cache = Build(c.klass);
        EXPECT_EQ(cache->kind, c.kind);
        if (c.kind < 0)
        {
            EXPECT_TRUE(cache->methods.empty());
        }
        const char* name = c.klass ? ScriptingClassGetName(c.klass) : "";
        EXPECT_EQ(FormatScriptKindMessage(c.kind, name), c.message);
    }
    EXPECT_EQ(FormatScriptKindMessage(kScriptKindGeneric, ""),
              "The class named 'Unknown' is generic. Generic QorvaxBehaviours are not supported!");
}

TEST_F(ScriptMethodCache, TheKeyNamesAssemblyNamespaceAndNestingPath)
{
    EXPECT_EQ(ScriptClassKey(nullptr), "ClassNotFound");
    EXPECT_EQ(ScriptClassKey(ClassPtr<LifecycleScript>()), "ScriptTests:ScriptTests:LifecycleScript");
    EXPECT_EQ(ScriptClassKey(ClassPtr<Outer::Inner>()), "ScriptTests:ScriptTests:Outer+Inner");
    const std::string key = "ClassNotFound";
    EXPECT_EQ(ScriptClassKeyHash(nullptr), MurmurHash2(key.data(), int(key.size()), 0xd00dd00d));
    // Published MurmurHash2 values: the script data of shipped games hash with it.
    EXPECT_EQ(MurmurHash2("", 0, 0), 0u);
    EXPECT_EQ(MurmurHash2("a", 1, 0), 0x92685F5Eu);
}

TEST_F(ScriptMethodCache, OneRecordPerClassFreedAfterTheLastRelease)
{
    QorvaxManager& manager = **m_Manager;
    const size_t before = manager.GetScriptCacheCount();
    const uint32_t hash = ScriptClassKeyHash(ClassPtr<OtherScript>());

    QorvaxScriptCache* first = AcquireQorvaxScriptCache(ClassPtr<OtherScript>());
    QorvaxScriptCache* second = AcquireQorvaxScriptCache(ClassPtr<OtherScript>());
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->referenceCount.load(), 3) << "two users and the map";
    EXPECT_EQ(GetQorvaxScriptCache(ClassPtr<OtherScript>()), first);
    EXPECT_EQ(manager.FindScriptCache(hash), first);

    QorvaxScriptCache::Release(first);
    EXPECT_EQ(manager.FindScriptCache(hash), second);
    QorvaxScriptCache::Release(second);
    EXPECT_EQ(manager.FindScriptCache(hash), nullptr);
    EXPECT_EQ(manager.GetScriptCacheCount(), before);

    QorvaxScriptCache* rebuilt = AcquireQorvaxScriptCache(ClassPtr<OtherScript>());
    EXPECT_EQ(manager.FindScriptCache(hash), rebuilt);
    QorvaxScriptCache::Release(rebuilt);
}

TEST_F(ScriptMethodCache, TwoBehavioursShareTheRecordUntilBothAreGone)
{
    QorvaxScript& script = ScriptFor(ClassPtr<OtherScript>());
    Tovra::GameObject& a = NewGameObject("A");
    Tovra::GameObject& b = NewGameObject("B");
    QorvaxBehaviour& first = LoadBehaviour(a, &script);
    QorvaxBehaviour& second = LoadBehaviour(b, &script);
    QorvaxScriptCache* cache = first.GetScriptCache();
    EXPECT_EQ(second.GetScriptCache(), cache);
    EXPECT_EQ(script.GetScriptCache(), cache);
    EXPECT_EQ(cache->referenceCount.load(), 4) << "script, two behaviours, map";

    DestroyObjectWithChecks(&a, false);
    DestroyObjectWithChecks(&b, false);
    EXPECT_EQ(cache->referenceCount.load(), 2);
    const uint32_t hash = cache->keyHash;
    Object::DeleteObjectNow(&script);
    EXPECT_EQ((*m_Manager)->FindScriptCache(hash), nullptr);
}

TEST_F(ScriptMethodCache, ARegisteredSlotsCheckerDecidesItsEntry)
{
    static int checked = 0;
    checked = 0;
    RegisterScriptMethodSlot(
        21,
        [](ScriptingMethodHandle method, ScriptingClassPtr, Object*)
        {
            ++checked;
            return method;
        },
        "OnStateEnter");
    QorvaxScriptCache* cache = Build(ClassPtr<SignatureScript>());
    // Back to the slots the Animator's class start-up registered, which later tests expect.
    RegisterStateMachineBehaviourMethods();
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(cache->GetMethod(21).IsValid()) << "the checker takes a parameter the default rule refuses";
    EXPECT_EQ(cache->methods.size(),
              size_t(kScriptMethodFixedCount + GetMessageHandlerRegistry().GetMessageCount()));
}
