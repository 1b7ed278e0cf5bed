// Compiled on its own: its global using-directive would change name lookup in the files batched after it.
// The managed classes the engine calls by name: the unhandled-exception catcher, the coroutine glue,
// the component-attribute queries, the display list and script logging.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "Kits/Qorvax/AppDomain.h"
#include "Kits/Qorvax/Collections.h"
#include "Managed/TovraEngine/AttributeHelperEngine.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Display.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/SetupCoroutine.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Managed/TovraEngine/UnhandledExceptionHandler.h"
#include "Runtime/Core/Log.h"

using namespace TovraEngine;
using managed_api_tests::ManagedApiLogRecorder;

namespace
{
struct ManagedCallbacks : testing::Test
{
    void SetUp() override { managed_api_tests::EnsureManagedRuntime(); }
};

// Raises from its finaliser, where nothing catches it.
class FailingFinalizer : public qorvax::Object
{
public:
    void Finalize()
    {
        ++s_Finalized;
        auto* inner = qorvax::New<qorvax::InvalidOperationException>();
        inner->_message = qorvax::StringNew(std::string("cause"));
        auto* outer = qorvax::New<qorvax::InvalidOperationException>();
        outer->_message = qorvax::StringNew(std::string("finaliser failure"));
        outer->_innerException = inner;
        qorvax::Raise(outer);
    }
    static inline std::atomic<int> s_Finalized{0};
    QORVAX_CLASS(FailingFinalizer, qorvax::Object, "ManagedTests.dll", "ManagedTests", "FailingFinalizer")
    {
        c.Finalizer(&FailingFinalizer::Finalize);
    }
};

// Allocates in a frame of its own and wipes the stack below, so no stale slot keeps them alive.
__attribute__((noinline)) void DropFailingFinalizers()
{
    for (int i = 0; i < 4; ++i)
        qorvax::New<FailingFinalizer>();
}

__attribute__((noinline)) void ScrubManagedTestStack()
{
    volatile char scratch[32768];
    for (size_t i = 0; i < sizeof scratch; ++i)
        scratch[i] = 0;
}

class Countdown : public qorvax::Iterator
{
public:
    bool MoveNext() override { return state++ < 2; }
    QORVAX_CLASS(Countdown, qorvax::Iterator, "ManagedTests.dll", "ManagedTests", "Countdown")
    {
        c.VirtualMethod("MoveNext", &Countdown::MoveNext);
    }
};

class Mover : public QorvaxBehaviour
{
public:
    int32_t steps;
    qorvax::Object* Walk() { return qorvax::BoxValue(++steps); }
    qorvax::Object* Jump(int32_t height) { return qorvax::BoxValue(steps += height); }
    QORVAX_CLASS(Mover, QorvaxBehaviour, "ManagedTests.dll", "ManagedTests", "Mover")
    {
        c.Field("steps", &Mover::steps);
        c.Method("Walk", &Mover::Walk, 0x1 /* private */);
        c.Method("Jump", &Mover::Jump);
    }
};

qorvax::SystemType* TypeOf(qorvax::Class* klass)
{
    return qorvax::SystemTypeOf(klass);
}

// Scripts with component rules.
class NeedsOne : public QorvaxBehaviour
{
    QORVAX_CLASS(NeedsOne, QorvaxBehaviour, "ManagedTests.dll", "ManagedTests", "NeedsOne")
    {
        c.Attribute(qorvax::type<RequiredComponentsAttribute>, TypeOf(qorvax::ClassOf<Behaviour>()));
        c.Attribute(qorvax::type<SingleComponentAttribute>);
        c.Attribute(qorvax::type<RunInEditorAttribute>);
    }
};

class NeedsMore : public NeedsOne
{
    QORVAX_CLASS(NeedsMore, NeedsOne, "ManagedTests.dll", "ManagedTests", "NeedsMore")
    {
        c.Attribute(qorvax::type<RequiredComponentsAttribute>, TypeOf(qorvax::ClassOf<Component>()));
        c.Attribute(qorvax::type<SingleComponentAttribute>);
    }
};

class Plain : public QorvaxBehaviour
{
    QORVAX_CLASS(Plain, QorvaxBehaviour, "ManagedTests.dll", "ManagedTests", "Plain") {}
};

int gDisplaysUpdated = 0;
class DisplayListener : public qorvax::Object
{
public:
    static void OnUpdated() { ++gDisplaysUpdated; }
    QORVAX_CLASS(DisplayListener, qorvax::Object, "ManagedTests.dll", "ManagedTests", "DisplayListener")
    {
        c.Method("OnUpdated", &DisplayListener::OnUpdated);
    }
};
} // namespace

// Registering twice (a second manager in one process) still logs each unhandled exception once;
// the finaliser thread gets back from the native handler.
TEST_F(ManagedCallbacks, UnhandledExceptionsAreLoggedOncePerExceptionOfTheChain)
{
    UnhandledExceptionHandler::RegisterUECatcher();
    UnhandledExceptionHandler::RegisterUECatcher();
    ManagedApiLogRecorder log;
    DropFailingFinalizers();
    ScrubManagedTestStack();
    qorvax::GCCollect();
    qorvax::WaitForPendingFinalizers();
    std::vector<ManagedApiLogRecorder::Entry> entries = log.Entries();
    ASSERT_GT(FailingFinalizer::s_Finalized.load(), 0);
    ASSERT_EQ(entries.size(), 2u * size_t(FailingFinalizer::s_Finalized.load()));
    EXPECT_EQ(entries[0].logType, kLogTypeError);
    EXPECT_EQ(entries[0].message.rfind("Unhandled exception: System.InvalidOperationException: finaliser failure", 0), 0u)
        << entries[0].message;
    EXPECT_EQ(entries[1].message.rfind("Inner exception: System.InvalidOperationException: cause", 0), 0u)
        << entries[1].message;
}

TEST_F(ManagedCallbacks, TheNativeHandlerEndsTheProcessOnlyOnTheMainThread)
{
    std::thread([] { UnhandledExceptionHandler::NativeUnhandledExceptionHandler(); }).join();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(UnhandledExceptionHandler::NativeUnhandledExceptionHandler(), "");
}

TEST_F(ManagedCallbacks, CoroutineGlueAdvancesEnumeratorsAndCallsMethodsByName)
{
    auto* routine = qorvax::New<Countdown>();
    bool more = false;
    std::vector<bool> steps;
    for (int i = 0; i < 3; ++i)
    {
        SetupCoroutine::InvokeMoveNext(routine, qorvax::IntPtr{reinterpret_cast<intptr_t>(&more)});
        steps.push_back(more);
    }
    EXPECT_EQ(steps, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([&] { SetupCoroutine::InvokeMoveNext(routine, qorvax::IntPtr{0}); }),
              "System.ArgumentException");

    auto* mover = qorvax::New<Mover>();
    auto name = [](const char* text) { return qorvax::StringNew(std::string(text)); };
    EXPECT_EQ(qorvax::UnboxValue<int32_t>(SetupCoroutine::InvokeMember(mover, name("Walk"), nullptr)), 1)
        << "a private method without arguments";
    EXPECT_EQ(qorvax::UnboxValue<int32_t>(SetupCoroutine::InvokeMember(mover, name("Jump"), qorvax::BoxValue(int32_t(4)))), 5);
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([&] { SetupCoroutine::InvokeMember(nullptr, name("Walk"), nullptr); }),
              "System.NullReferenceException");
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([&] { SetupCoroutine::InvokeMember(mover, name("Fly"), nullptr); }),
              "System.MissingMethodException");
}

TEST_F(ManagedCallbacks, ComponentRulesAreReadUpToTheBehaviourBase)
{
    qorvax::SystemType* behaviourType = TypeOf(qorvax::ClassOf<Behaviour>());
    qorvax::SystemType* componentType = TypeOf(qorvax::ClassOf<Component>());

    qorvax::Array<qorvax::SystemType*>* direct = AttributeHelperEngine::GetRequiredComponents(TypeOf(qorvax::ClassOf<NeedsOne>()));
    ASSERT_NE(direct, nullptr);
    ASSERT_EQ(direct->Length(), 3) << "one attribute right under QorvaxBehaviour: its three slots as they are";
    EXPECT_EQ((*direct)[0], behaviourType);
    EXPECT_EQ((*direct)[1], nullptr);
    EXPECT_EQ((*direct)[2], nullptr);

    qorvax::Array<qorvax::SystemType*>* inherited = AttributeHelperEngine::GetRequiredComponents(TypeOf(qorvax::ClassOf<NeedsMore>()));
    ASSERT_NE(inherited, nullptr);
    ASSERT_EQ(inherited->Length(), 2);
    EXPECT_EQ((*inherited)[0], componentType) << "the script's own requirement first";
    EXPECT_EQ((*inherited)[1], behaviourType);

    EXPECT_EQ(AttributeHelperEngine::GetRequiredComponents(TypeOf(qorvax::ClassOf<Plain>())), nullptr);
    EXPECT_EQ(AttributeHelperEngine::GetRequiredComponents(TypeOf(qorvax::ClassOf<QorvaxBehaviour>())), nullptr);

    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf(qorvax::ClassOf<NeedsMore>())),
              TypeOf(qorvax::ClassOf<NeedsOne>()))
        << "the declaring class nearest the behaviour base wins";
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf(qorvax::ClassOf<Plain>())), nullptr);
    EXPECT_TRUE(AttributeHelperEngine::CheckIsEditorScript(TypeOf(qorvax::ClassOf<NeedsMore>())));
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(TypeOf(qorvax::ClassOf<Plain>())));
}

TEST_F(ManagedCallbacks, DisplayListStartsWithOneDisplayAndFollowsTheEngine)
{
    ASSERT_EQ(Display::get_displays()->Length(), 1);
    EXPECT_EQ(Display::get_main()->nativeDisplay.value, 0);
    EXPECT_EQ(Display::get_main(), (*Display::get_displays())[0]);

    Display::FireDisplaysUpdated(); // no callback: nothing happens
    auto* handles = qorvax::NewArray<qorvax::IntPtr>(2);
    (*handles)[0].value = 5;
    (*handles)[1].value = 7;
    Display::RecreateDisplayList(handles);
    ASSERT_EQ(Display::get_displays()->Length(), 2);
    EXPECT_EQ(Display::get_main()->nativeDisplay.value, 5);
    EXPECT_EQ((*Display::get_displays())[1]->nativeDisplay.value, 7);

    Display::s_OnDisplaysUpdated = static_cast<DisplaysUpdatedCallback*>(qorvax::DelegateCreate(
        qorvax::ClassOf<DisplaysUpdatedCallback>(), nullptr, qorvax::ClassOf<DisplayListener>()->GetMethod("OnUpdated")));
    Display::FireDisplaysUpdated();
    EXPECT_EQ(gDisplaysUpdated, 1);
    Display::s_OnDisplaysUpdated = nullptr;
}

TEST_F(ManagedCallbacks, ScriptLoggingFiltersByKindAndReachesTheEngineLog)
{
    ScriptLogger* logger = Debug::get_logger();
    logger->filter = TovraEngine::LogType::Warning;
    ManagedApiLogRecorder log;
    Debug::Log(qorvax::StringNew(std::string("dropped")));
    Debug::LogWarning(qorvax::StringNew(std::string("careful")));
    Debug::LogError(nullptr);
    auto* exception = qorvax::New<qorvax::InvalidOperationException>();
    exception->_message = qorvax::StringNew(std::string("thrown"));
    Debug::LogException(exception);
    logger->filter = TovraEngine::LogType::Log;
    logger->enabled = false;
    Debug::LogError(qorvax::StringNew(std::string("silenced")));
    logger->enabled = true;

    std::vector<ManagedApiLogRecorder::Entry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].message, "careful");
    EXPECT_EQ(entries[0].logType, kLogTypeWarning);
    EXPECT_EQ(entries[1].message, "Null");
    EXPECT_EQ(entries[1].logType, kLogTypeError);
    EXPECT_EQ(entries[2].message, "InvalidOperationException: thrown");
    EXPECT_EQ(entries[2].logType, kLogTypeException);
}
