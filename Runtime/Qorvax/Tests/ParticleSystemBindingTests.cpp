// The ParticleSystem class scripts use: its internal calls on the engine's particle systems, and
// the managed walk of the with-children forms over the transform hierarchy.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/ParticleSystem.h"
#include "Managed/TovraEngine/Transform.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/EngineTestSupport.h"
#include "Runtime/Transform/Transform.h"

using namespace bridge_tests;
namespace te = TovraEngine;

namespace
{
std::string RaisedParticleError(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const qorvax::ManagedException& e)
    {
        return e.Get()->GetClass()->GetFullName();
    }
    return {};
}

// Records the waits on CPU fences: the internal calls wait for the render fence when they settle
// the particle jobs.
class FenceWaitDevice : public RecordingGfxDevice
{
public:
    void WaitOnCPUFence(uint32_t fence) override { waits.push_back(fence); }
    std::vector<uint32_t> waits;
};

// The systems a visitor was handed, by native pointer; "Boom" raises at the second.
std::vector<const Object*>& VisitedSystems()
{
    static std::vector<const Object*> visited;
    return visited;
}

class ParticleVisitorListener : public qorvax::Object
{
public:
    static bool Record(te::ParticleSystem* system)
    {
        VisitedSystems().push_back(ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(system)));
        return false;
    }
    static bool Boom(te::ParticleSystem* system)
    {
        Record(system);
        if (VisitedSystems().size() == 2)
            qorvax::RaiseInvalidOperation("visitor failed");
        return false;
    }
    QORVAX_CLASS(ParticleVisitorListener, qorvax::Object, "ManagedTests.dll", "ManagedTests",
                 "ParticleVisitorListener")
    {
        c.Method("Record", &ParticleVisitorListener::Record);
        c.Method("Boom", &ParticleVisitorListener::Boom);
    }
};

// Children as a scripted hierarchy yields them, with a record of the enumerator's disposal: the walk
// is handed what no engine hierarchy gives (a child that is no transform, a disposable enumerator).
class ScriptedChildren : public qorvax::Object, public qorvax::IEnumerator, public qorvax::IDisposable
{
public:
    qorvax::Array<qorvax::Object*>* items;
    int32_t index;
    bool disposed;

    bool MoveNext() override { return ++index < items->Length(); }
    qorvax::Object* get_Current() override { return (*items)[index]; }
    void Reset() override { index = -1; }
    void Dispose() override { disposed = true; }

    QORVAX_CLASS(ScriptedChildren, qorvax::Object, "ManagedTests.dll", "ManagedTests", "ScriptedChildren")
    {
        c.Implements(qorvax::type<qorvax::IEnumerator>);
        c.Implements(qorvax::type<qorvax::IDisposable>);
        c.Field("items", &ScriptedChildren::items, qorvax::kFieldPrivate);
        c.Field("index", &ScriptedChildren::index, qorvax::kFieldPrivate);
        c.Field("disposed", &ScriptedChildren::disposed, qorvax::kFieldPrivate);
    }
};

class ScriptedTransform : public te::Transform
{
public:
    ScriptedChildren* children;

    qorvax::IEnumerator* GetEnumerator() override { return children; }

    QORVAX_CLASS(ScriptedTransform, te::Transform, "ManagedTests.dll", "ManagedTests", "ScriptedTransform")
    {
        c.Field("children", &ScriptedTransform::children, qorvax::kFieldPrivate);
        c.VirtualMethod("GetEnumerator", &ScriptedTransform::GetEnumerator);
    }
};

ScriptedTransform* TransformWithChildren(std::initializer_list<qorvax::Object*> items)
{
    auto* children = qorvax::New<ScriptedChildren>();
    children->items = qorvax::NewArray<qorvax::Object*>(items.size());
    int32_t i = 0;
    for (qorvax::Object* item : items)
        (*children->items)[i++] = item;
    children->index = -1;
    auto* transform = qorvax::New<ScriptedTransform>();
    transform->children = children;
    return transform;
}

te::SystemVisitor* VisitorFor(const char* method)
{
    return static_cast<te::SystemVisitor*>(qorvax::DelegateCreate(
        qorvax::ClassOf<te::SystemVisitor>(), nullptr, qorvax::ClassOf<ParticleVisitorListener>()->GetMethod(method)));
}

class ParticleSystemBindings : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEngineAndInternalCallsForBridgeTests();
        Tovra::GameObject::InitializeClass();
        m_SavedLoop = GetPlayerLoopCallbacks();
        ::ParticleSystem::InitializeClass();
        m_Manager = std::make_unique<ReadyManager>(std::vector<std::string>{"TovraEngine.dll"});
        SetGfxDevice(&m_Device);
        VisitedSystems().clear();
    }
    void TearDown() override
    {
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            Destroy(*it);
        SetGfxDevice(nullptr);
        ::ParticleSystem::CleanupClass();
        GetPlayerLoopCallbacks() = m_SavedLoop;
        m_Manager.reset();
    }

    static void Destroy(Tovra::GameObject* gameObject)
    {
        while (gameObject->GetComponentCount() > 0)
        {
            Component* component = &gameObject->GetComponentAtIndex(gameObject->GetComponentCount() - 1);
            gameObject->GetComponentContainerInternal().pop_back();
            component->CleanupBeforeDestroy();
            Object::DeleteObjectNow(component);
        }
        Object::DeleteObjectNow(gameObject);
    }

    // An active game object under parent (a root without one), with a system unless told not to.
    Tovra::GameObject* MakeObject(Tovra::GameObject* parent, bool withSystem = true)
    {
        auto* gameObject =
            static_cast<Tovra::GameObject*>(Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->Reset();
        auto* transform =
            static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        transform->Reset();
        gameObject->AddComponentInternal(transform);
        if (withSystem)
        {
            auto* system = static_cast<::ParticleSystem*>(
                Object::Produce(::ParticleSystem::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            system->Reset();
            system->GetReadOnlyState().playOnAwake = false;
            gameObject->AddComponentInternal(system);
        }
        if (parent != nullptr)
            transform->SetParent(static_cast<Transform*>(parent->QueryTransform()));
        gameObject->Activate();
        m_GameObjects.push_back(gameObject);
        return gameObject;
    }
    static ::ParticleSystem& NativeSystem(Tovra::GameObject* gameObject)
    {
        return *static_cast<::ParticleSystem*>(gameObject->QueryComponentExactClassID(::ParticleSystem::kClassID));
    }
    static te::ParticleSystem* Managed(Tovra::GameObject* gameObject)
    {
        return reinterpret_cast<te::ParticleSystem*>(GetOrCreateScriptingWrapper(&NativeSystem(gameObject)));
    }
    static qorvax::Object* ManagedTransform(Tovra::GameObject* gameObject)
    {
        return reinterpret_cast<qorvax::Object*>(GetOrCreateScriptingWrapper(gameObject->QueryTransform()));
    }

    std::unique_ptr<ReadyManager> m_Manager;
    FenceWaitDevice m_Device;
    PlayerLoopCallbacks m_SavedLoop;
    std::vector<Tovra::GameObject*> m_GameObjects;
};
} // namespace

// Every call converts its receiver first: a destroyed system raises before the particle jobs are
// settled, so the render fence is not waited for; a live one waits for it before it acts.
TEST_F(ParticleSystemBindings, CallsOnADestroyedSystemRaiseBeforeAnyWait)
{
    Tovra::GameObject* gameObject = MakeObject(nullptr);
    te::ParticleSystem* managed = Managed(gameObject);
    const std::vector<std::pair<const char*, std::function<void(te::ParticleSystem*)>>> calls = {
        {"get_isPlaying", [](te::ParticleSystem* s) { s->get_isPlaying(); }},
        {"get_emissionRate", [](te::ParticleSystem* s) { s->get_emissionRate(); }},
        {"set_emissionRate", [](te::ParticleSystem* s) { s->set_emissionRate(3.0f); }},
        {"get_startSize", [](te::ParticleSystem* s) { s->get_startSize(); }},
        {"set_startSize", [](te::ParticleSystem* s) { s->set_startSize(2.0f); }},
        {"Internal_Play", [](te::ParticleSystem* s) { te::ParticleSystem::Internal_Play(s); }},
        {"Internal_Stop", [](te::ParticleSystem* s) { te::ParticleSystem::Internal_Stop(s); }},
        {"Internal_Pause", [](te::ParticleSystem* s) { te::ParticleSystem::Internal_Pause(s); }},
        {"Internal_IsAlive", [](te::ParticleSystem* s) { te::ParticleSystem::Internal_IsAlive(s); }},
    };
    // Not a structured binding: the lambdas below capture the call.
    for (const auto& entry : calls)
    {
        const char* name = entry.first;
        const std::function<void(te::ParticleSystem*)>& call = entry.second;
        SCOPED_TRACE(name);
        GetParticleSystemManagerPtr()->renderFence = 7;
        m_Device.waits.clear();
        EXPECT_EQ(RaisedParticleError([&] { call(managed); }), "");
        EXPECT_EQ(m_Device.waits, std::vector<uint32_t>{7}) << "a live system settles the jobs first";
        // The static calls take the system as an argument, which may be null.
        if (std::string(name).rfind("Internal_", 0) != 0)
            continue;
        GetParticleSystemManagerPtr()->renderFence = 7;
        m_Device.waits.clear();
        EXPECT_EQ(RaisedParticleError([&] { call(nullptr); }), "System.NullReferenceException");
        EXPECT_TRUE(m_Device.waits.empty());
    }
    // Destroyed under its wrapper.
    ::ParticleSystem* native = &NativeSystem(gameObject);
    gameObject->GetComponentContainerInternal().pop_back();
    native->CleanupBeforeDestroy();
    Object::DeleteObjectNow(native);
    GetParticleSystemManagerPtr()->renderFence = 7;
    m_Device.waits.clear();
    for (const auto& entry : calls)
        EXPECT_EQ(RaisedParticleError([&] { entry.second(managed); }), "System.NullReferenceException") << entry.first;
    EXPECT_TRUE(m_Device.waits.empty());
    GetParticleSystemManagerPtr()->renderFence = 0;
}

TEST_F(ParticleSystemBindings, PauseKeepsASystemAliveAndPlayResumesWithoutRestart)
{
    Tovra::GameObject* gameObject = MakeObject(nullptr);
    te::ParticleSystem* managed = Managed(gameObject);
    ::ParticleSystem& native = NativeSystem(gameObject);
    EXPECT_FALSE(te::ParticleSystem::Internal_IsAlive(managed)) << "never played, no particles";
    EXPECT_FALSE(managed->get_isPlaying());
    te::ParticleSystem::Internal_Pause(managed);
    EXPECT_TRUE(te::ParticleSystem::Internal_IsAlive(managed)) << "the pause cleared needRestart";

    te::ParticleSystem::Internal_Play(managed);
    EXPECT_TRUE(managed->get_isPlaying());
    native.GetState().t = 1.25f;
    te::ParticleSystem::Internal_Pause(managed);
    EXPECT_FALSE(managed->get_isPlaying());
    te::ParticleSystem::Internal_Play(managed);
    EXPECT_TRUE(managed->get_isPlaying());
    EXPECT_EQ(native.GetState().t, 1.25f) << "resumed where it paused";
    te::ParticleSystem::Internal_Stop(managed);
    EXPECT_TRUE(native.GetState().stopEmitting);
    EXPECT_TRUE(native.GetState().needRestart);
}

TEST_F(ParticleSystemBindings, RatesAndSizesReadAndWriteTheScalar)
{
    Tovra::GameObject* gameObject = MakeObject(nullptr);
    te::ParticleSystem* managed = Managed(gameObject);
    ::ParticleSystem& native = NativeSystem(gameObject);
    MinMaxCurve& rate = native.GetEmissionModule().rate;
    rate.minMaxState = CurveModeCurve;
    rate.maxCurve = AnimationCurve();
    rate.maxCurve.AddKey(Keyframe(0.0f, 0.5f));
    rate.maxCurve.AddKey(Keyframe(1.0f, 0.5f));
    rate.scalar = 4.0f;
    rate.RebuildPolynomial();
    EXPECT_EQ(managed->get_emissionRate(), 4.0f) << "the scalar, not the current rate (2)";
    managed->set_emissionRate(-6.0f);
    EXPECT_EQ(rate.scalar, -6.0f) << "any value is stored";
    EXPECT_EQ(rate.minMaxState, CurveModeCurve);
    EXPECT_FLOAT_EQ(rate.Evaluate(0.5f, 1.0f), -3.0f) << "the curve is scaled by the new scalar";
    EXPECT_TRUE(native.GetState().invalidateProcedural);

    native.GetState().invalidateProcedural = false;
    managed->set_startSize(0.75f);
    EXPECT_EQ(managed->get_startSize(), 0.75f);
    EXPECT_FALSE(native.GetState().invalidateProcedural);
}

// root (dead) -> child (dead) -> grandchild (alive): alive with children, dead alone.
TEST_F(ParticleSystemBindings, IsAliveWithChildrenFindsALiveGrandchildBelowADeadChild)
{
    Tovra::GameObject* root = MakeObject(nullptr);
    Tovra::GameObject* child = MakeObject(root);
    Tovra::GameObject* grandchild = MakeObject(child);
    te::ParticleSystem::Internal_Pause(Managed(grandchild));
    EXPECT_TRUE(Managed(root)->IsAlive());
    EXPECT_FALSE(Managed(root)->IsAlive(false));
    EXPECT_FALSE(Managed(child)->IsAlive(false));
}

// root -> (a: no system -> b: system), (c: system): Play reaches c, not b below a.
TEST_F(ParticleSystemBindings, AChildWithoutASystemCutsOffItsSubtree)
{
    Tovra::GameObject* root = MakeObject(nullptr);
    Tovra::GameObject* bare = MakeObject(root, false);
    Tovra::GameObject* below = MakeObject(bare);
    Tovra::GameObject* sibling = MakeObject(root);
    Managed(root)->Play();
    EXPECT_TRUE(NativeSystem(root).IsPlaying());
    EXPECT_TRUE(NativeSystem(sibling).IsPlaying());
    EXPECT_FALSE(NativeSystem(below).IsPlaying());

    Managed(root)->Stop(false);
    EXPECT_TRUE(NativeSystem(root).GetState().stopEmitting);
    EXPECT_FALSE(NativeSystem(sibling).GetState().stopEmitting) << "only this system";
    Managed(root)->Pause();
    EXPECT_FALSE(NativeSystem(sibling).IsPlaying());
}

// The walk is depth first in child order; an exception from the visitor ends it and propagates.
TEST_F(ParticleSystemBindings, TheWalkVisitsDepthFirstAndEndsAtAnException)
{
    Tovra::GameObject* root = MakeObject(nullptr);
    Tovra::GameObject* first = MakeObject(root);
    Tovra::GameObject* deep = MakeObject(first);
    Tovra::GameObject* second = MakeObject(root);
    EXPECT_FALSE(Managed(root)->VisitSystems(true, VisitorFor("Record")));
    const std::vector<const Object*> order = {&NativeSystem(root), &NativeSystem(first), &NativeSystem(deep),
                                              &NativeSystem(second)};
    EXPECT_EQ(VisitedSystems(), order);

    VisitedSystems().clear();
    EXPECT_EQ(RaisedParticleError([&] { Managed(root)->VisitSystems(true, VisitorFor("Boom")); }),
              "System.InvalidOperationException");
    EXPECT_EQ(VisitedSystems().size(), 2u) << "nothing after the exception";
}

// A child that is not a transform raises the invalid cast; the enumerator is disposed all the same.
TEST_F(ParticleSystemBindings, AChildThatIsNoTransformRaisesTheInvalidCast)
{
    ScriptedTransform* parent = TransformWithChildren({qorvax::New<ParticleVisitorListener>()});
    EXPECT_EQ(RaisedParticleError([&] { te::ParticleSystem::VisitChildSystems(parent, VisitorFor("Record")); }),
              "System.InvalidCastException");
    EXPECT_TRUE(VisitedSystems().empty());
    EXPECT_TRUE(parent->children->disposed);
}

// A visitor's exception ends the walk after the enumerator is disposed; a walk to its end disposes
// it too.
TEST_F(ParticleSystemBindings, TheWalkDisposesItsEnumeratorWhenAVisitorRaises)
{
    Tovra::GameObject* first = MakeObject(nullptr);
    Tovra::GameObject* second = MakeObject(nullptr);
    Tovra::GameObject* third = MakeObject(nullptr);
    ScriptedTransform* parent =
        TransformWithChildren({ManagedTransform(first), ManagedTransform(second), ManagedTransform(third)});
    EXPECT_EQ(RaisedParticleError([&] { te::ParticleSystem::VisitChildSystems(parent, VisitorFor("Boom")); }),
              "System.InvalidOperationException");
    const std::vector<const Object*> visited = {&NativeSystem(first), &NativeSystem(second)};
    EXPECT_EQ(VisitedSystems(), visited);
    EXPECT_TRUE(parent->children->disposed);

    ScriptedTransform* finished = TransformWithChildren({ManagedTransform(third)});
    EXPECT_FALSE(te::ParticleSystem::VisitChildSystems(finished, VisitorFor("Record")));
    EXPECT_TRUE(finished->children->disposed);
}
