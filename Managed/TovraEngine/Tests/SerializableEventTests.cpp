// Serializable events: persistent listeners built from their stored records, run-time listeners,
// the order of a raise, removal, the argument checks and the reach of data-named methods.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/TovraEngine/Events/PersistentEvent.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace
{
namespace te = TovraEngine;
namespace ev = TovraEngine::Events;

std::vector<std::string>& EventCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

class EventProbeBase : public te::QorvaxBehaviour
{
public:
    void OnBase(float value) { EventCalls().push_back("base " + Number(value)); }
    QORVAX_CLASS(EventProbeBase, te::QorvaxBehaviour, "EventTests.dll", "EventTests", "EventProbeBase")
    {
        c.Method("OnBase", &EventProbeBase::OnBase);
    }
};

class EventProbe : public EventProbeBase
{
public:
    int32_t tag;
    void OnValue(float value) { EventCalls().push_back(Name() + " value " + Number(value)); }
    void OnNothing() { EventCalls().push_back(Name() + " nothing"); }
    void OnInt(int32_t value) { EventCalls().push_back(Name() + " int " + std::to_string(value)); }
    void OnText(qorvax::String* text) { EventCalls().push_back(Name() + " text " + (text ? qorvax::StringToUTF8(text) : "null")); }
    void OnFlag(bool flag) { EventCalls().push_back(Name() + (flag ? " flag true" : " flag false")); }
    void OnProbe(EventProbe* probe)
    {
        EventCalls().push_back(Name() + " probe " + (probe ? std::to_string(probe->tag) : "null"));
    }
    void OnAnyObject(te::Object* object) { EventCalls().push_back(Name() + (object ? " object" : " object null")); }
    static void OnStatic(float value) { EventCalls().push_back("static " + Number(value)); }
    std::string Name() { return "p" + std::to_string(tag); }

    QORVAX_CLASS(EventProbe, EventProbeBase, "EventTests.dll", "EventTests", "EventProbe")
    {
        c.Field("tag", &EventProbe::tag);
        c.Method("OnValue", &EventProbe::OnValue);
        c.Method("OnNothing", &EventProbe::OnNothing);
        c.Method("OnInt", &EventProbe::OnInt);
        c.Method("OnText", &EventProbe::OnText);
        c.Method("OnFlag", &EventProbe::OnFlag);
        c.Method("OnProbe", &EventProbe::OnProbe);
        c.Method("OnAnyObject", &EventProbe::OnAnyObject);
        c.Method("OnStatic", &EventProbe::OnStatic);
    }
};

// A target that is no engine object: its calls always run.
class PlainTarget : public qorvax::Object
{
public:
    void OnValue(float value) { EventCalls().push_back("plain " + Number(value)); }
    QORVAX_CLASS(PlainTarget, qorvax::Object, "EventTests.dll", "EventTests", "PlainTarget")
    {
        c.Method("OnValue", &PlainTarget::OnValue);
    }
};

void DeclareEventTestClasses()
{
    qorvax::ClassOf<EventProbeBase>();
    qorvax::ClassOf<EventProbe>();
    qorvax::ClassOf<PlainTarget>();
}

struct SerializableEvents : testing::Test
{
    void SetUp() override
    {
        managed_api_tests::EnsureManagedRuntime();
        static const bool opened = [] {
            qorvax::RegisterAssemblyDefinition("EventTests.dll", &DeclareEventTestClasses);
            return qorvax::AssemblyOpen(qorvax::GetRootDomain(), "EventTests.dll") != nullptr;
        }();
        ASSERT_TRUE(opened);
        EventCalls().clear();
    }

    static EventProbe* Probe(int32_t tag, bool alive = true)
    {
        auto* probe = qorvax::New<EventProbe>();
        probe->tag = tag;
        probe->instanceID = tag;
        probe->cachedPtr.value = alive ? 0x1000 + tag : 0;
        return probe;
    }
    static const qorvax::Method* MethodOf(qorvax::Class* klass, const char* name)
    {
        return klass->GetMethod(name);
    }
    template <class... T> static ev::EventCallback<T...>* Callback(qorvax::Object* target, const char* name)
    {
        return ev::NewEventCallback<T...>(target, MethodOf(target ? target->GetClass() : qorvax::ClassOf<EventProbe>(), name));
    }
    static ev::PersistentListener* Listener(ev::PersistentEventBase* event, te::Object* target, const char* method,
                                            int32_t mode, int32_t state = 2)
    {
        auto* listener = qorvax::New<ev::PersistentListener>();
        listener->m_Target = target;
        listener->m_MethodName = method ? qorvax::StringNew(method) : nullptr;
        listener->m_Mode = ev::ListenerMode(mode);
        listener->m_CallState = ev::ListenerCallState(state);
        event->m_PersistentCalls->m_Calls->Add(listener);
        event->MarkPersistentCallsDirty();
        return listener;
    }
    static std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        calls.swap(EventCalls());
        return calls;
    }
};

using Calls = std::vector<std::string>;

TEST_F(SerializableEvents, PersistentListenersRunFirstAndCallStateZeroNever)
{
    auto* event = qorvax::New<ev::PersistentEvent<float>>();
    event->Invoke(1.0f);
    EXPECT_TRUE(Take().empty()) << "no listeners, nothing happens";

    EventProbe* probe = Probe(1);
    event->AddListener(Callback<float>(probe, "OnValue"));
    Listener(event, probe, "OnValue", 0, 2);
    Listener(event, probe, "OnNothing", 1, 1);
    Listener(event, probe, "OnInt", 3, 0);
    event->Invoke(2.5f);
    EXPECT_EQ(Take(), (Calls{"p1 value 2.5", "p1 nothing", "p1 value 2.5"}));
    event->Invoke(3.0f);
    EXPECT_EQ(Take(), (Calls{"p1 value 3", "p1 nothing", "p1 value 3"})) << "built once, reused";
}

TEST_F(SerializableEvents, EachModeCallsWithItsArgument)
{
    EventProbe* target = Probe(1);
    EventProbe* argumentProbe = Probe(7);
    auto* wrongType = qorvax::New<te::Object>();
    wrongType->cachedPtr.value = 0x2000;
    struct Case
    {
        const char* method;
        int32_t mode;
        const char* typeName;
        te::Object* object;
        std::string expected;
    };
    const Case cases[] = {
        {"OnValue", 0, nullptr, nullptr, "p1 value 9"},
        {"OnNothing", 1, nullptr, nullptr, "p1 nothing"},
        {"OnProbe", 2, "EventTests.EventProbe, EventTests", argumentProbe, "p1 probe 7"},
        {"OnProbe", 2, "EventTests.EventProbe, EventTests, Version=1.0.0.0, Culture=neutral", argumentProbe, "p1 probe 7"},
        {"OnProbe", 2, "EventTests.EventProbe, EventTests", wrongType, "p1 probe null"},
        {"OnAnyObject", 2, "", wrongType, "p1 object"},
        {"OnAnyObject", 2, "TovraEngine.Object", wrongType, "p1 object"},
        {"OnInt", 3, nullptr, nullptr, "p1 int -4"},
        {"OnValue", 4, nullptr, nullptr, "p1 value 0.25"},
        {"OnText", 5, nullptr, nullptr, "p1 text stored"},
        {"OnFlag", 6, nullptr, nullptr, "p1 flag true"},
        {"OnBase", 0, nullptr, nullptr, "base 9"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.method) + " mode " + std::to_string(c.mode));
        auto* event = qorvax::New<ev::PersistentEvent<float>>();
        ev::PersistentListener* listener = Listener(event, target, c.method, c.mode);
        ev::ListenerArgumentCache* arguments = listener->m_Arguments;
        arguments->m_ObjectArgument = c.object;
        arguments->m_ObjectArgumentAssemblyTypeName = c.typeName ? qorvax::StringNew(c.typeName) : nullptr;
        arguments->m_IntArgument = -4;
        arguments->m_FloatArgument = 0.25f;
        arguments->m_StringArgument = qorvax::StringNew("stored");
        arguments->m_BoolArgument = true;
        event->Invoke(9.0f);
        EXPECT_EQ(Take(), Calls{c.expected});
    }
}

TEST_F(SerializableEvents, BadRecordsMakeNoCall)
{
    EventProbe* target = Probe(1);
    const std::string huge(1 << 20, 'x');
    struct Case
    {
        te::Object* target;
        const char* method;
        int32_t mode;
        const char* typeName;
        int32_t state;
    };
    const Case cases[] = {
        {nullptr, "OnValue", 0, nullptr, 2},
        {Probe(2, false), "OnValue", 0, nullptr, 2},
        {target, "", 0, nullptr, 2},
        {target, nullptr, 0, nullptr, 2},
        {target, "OnValue", 7, nullptr, 2},
        {target, "OnValue", -1, nullptr, 2},
        {target, "OnValue", 0, nullptr, 0},
        {target, huge.c_str(), 0, nullptr, 2},
        {target, "OnProbe", 2, "No.Such.Type", 2},
        {target, "OnProbe", 2, huge.c_str(), 2},
        {target, "OnValue", 2, "System.Single", 2},
        {target, "OnInt", 4, nullptr, 2},
        {target, "OnStatic", 0, nullptr, 2},
        {target, ".ctor", 1, nullptr, 2},
        {target, "Finalize", 1, nullptr, 2},
        {target, "GetHashCode", 1, nullptr, 2},
        {target, ".cctor", 1, nullptr, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.method ? c.method : "(null)").substr(0, 20) + " mode " + std::to_string(c.mode));
        auto* event = qorvax::New<ev::PersistentEvent<float>>();
        ev::PersistentListener* listener = Listener(event, c.target, c.method, c.mode, c.state);
        listener->m_Arguments->m_ObjectArgumentAssemblyTypeName = c.typeName ? qorvax::StringNew(c.typeName) : nullptr;
        event->Invoke(1.0f);
        EXPECT_TRUE(Take().empty());
    }
}

TEST_F(SerializableEvents, DestroyedTargetsAreSkippedPlainAndStaticTargetsAlwaysRun)
{
    auto* event = qorvax::New<ev::PersistentEvent<float>>();
    EventProbe* probe = Probe(1);
    auto* plain = qorvax::New<PlainTarget>();
    event->AddListener(Callback<float>(probe, "OnValue"));
    event->AddListener(Callback<float>(plain, "OnValue"));
    event->AddListener(ev::NewEventCallback<float>(nullptr, MethodOf(qorvax::ClassOf<EventProbe>(), "OnStatic")));
    event->Invoke(1.0f);
    EXPECT_EQ(Take(), (Calls{"p1 value 1", "plain 1", "static 1"}));
    probe->cachedPtr.value = 0;
    event->Invoke(2.0f);
    EXPECT_EQ(Take(), (Calls{"plain 2", "static 2"}));
}

TEST_F(SerializableEvents, RemovalTouchesOnlyRunTimeCallsOfThatTargetAndMethod)
{
    auto* event = qorvax::New<ev::PersistentEvent<float>>();
    EventProbe* one = Probe(1);
    EventProbe* two = Probe(2);
    Listener(event, one, "OnValue", 0);
    event->AddListener(Callback<float>(one, "OnValue"));
    event->AddListener(Callback<float>(two, "OnValue"));
    event->AddListener(Callback<float>(one, "OnBase"));
    event->AddListener(Callback<float>(one, "OnValue"));
    event->RemoveListener(Callback<float>(one, "OnValue"));
    event->Invoke(1.0f);
    EXPECT_EQ(Take(), (Calls{"p1 value 1", "p2 value 1", "base 1"}));
    event->RemoveAllListeners();
    event->Invoke(2.0f);
    EXPECT_EQ(Take(), (Calls{"p1 value 2"})) << "persistent listeners stay";
}

class AddingProbe : public EventProbe
{
public:
    ev::PersistentEvent<float>* event;
    void OnAddAnother(float) { EventCalls().push_back("adding"); event->AddListener(ev::NewEventCallback<float>(this, GetClass()->GetMethod("OnValue"))); }
    QORVAX_CLASS(AddingProbe, EventProbe, "EventTests.dll", "EventTests", "AddingProbe")
    {
        c.Field("event", &AddingProbe::event);
        c.Method("OnAddAnother", &AddingProbe::OnAddAnother);
    }
};

TEST_F(SerializableEvents, AListenerAddedDuringARaiseRunsAtTheNext)
{
    auto* event = qorvax::New<ev::PersistentEvent<float>>();
    auto* adder = qorvax::New<AddingProbe>();
    adder->tag = 5;
    adder->cachedPtr.value = 0x3000;
    adder->event = event;
    event->AddListener(Callback<float>(adder, "OnAddAnother"));
    event->Invoke(1.0f);
    EXPECT_EQ(Take(), (Calls{"adding"}));
    event->Invoke(2.0f);
    EXPECT_EQ(Take(), (Calls{"adding", "p5 value 2"}));
}

TEST_F(SerializableEvents, WrongArgumentsRaiseArgumentExceptionToTheRaiser)
{
    auto* call = qorvax::New<ev::ListenerCall<float>>(Callback<float>(Probe(1), "OnValue"));
    auto* later = qorvax::New<ev::ListenerCall<float>>(Callback<float>(Probe(2), "OnValue"));
    auto* list = qorvax::New<ev::ListenerCallList>();
    list->AddListener(call);
    list->AddListener(later);
    auto* two = qorvax::NewArray<qorvax::Object*>(2);
    auto* wrongType = qorvax::NewArray<qorvax::Object*>(1);
    wrongType->Data()[0] = qorvax::StringNew("no float");
    auto* none = qorvax::NewArray<qorvax::Object*>(0);
    for (qorvax::Array<qorvax::Object*>* arguments : {two, wrongType, none})
    {
        std::string message;
        try
        {
            list->Invoke(arguments);
        }
        catch (const qorvax::ManagedException& e)
        {
            EXPECT_EQ(e.Get()->GetClass()->GetFullName(), "System.ArgumentException");
            message = e.Get()->GetMessage();
        }
        EXPECT_FALSE(message.empty());
        EXPECT_TRUE(Take().empty()) << "the remaining listeners of that raise are not called";
    }
    std::string typeMessage;
    try
    {
        list->Invoke(wrongType);
    }
    catch (const qorvax::ManagedException& e)
    {
        typeMessage = e.Get()->GetMessage();
    }
    EXPECT_NE(typeMessage.find("System.String"), std::string::npos) << typeMessage;
    EXPECT_NE(typeMessage.find("System.Single"), std::string::npos) << typeMessage;

    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([] {
                  qorvax::New<ev::ListenerCall<float>>(static_cast<qorvax::Object*>(nullptr),
                                                       qorvax::MethodInfoOf(MethodOf(qorvax::ClassOf<EventProbe>(), "OnValue")));
              }),
              "System.ArgumentNullException");
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass(
                  [] { qorvax::New<ev::ListenerCall<float>>(static_cast<qorvax::Object*>(Probe(1)), nullptr); }),
              "System.ArgumentNullException");
}

TEST_F(SerializableEvents, TrimTypeNameCutsVersionCultureAndKey)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Game.Thing, Game, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null", "Game.Thing, Game"},
        {"Game.Thing, Game, Culture=neutral", "Game.Thing, Game"},
        {"Game.Thing, Game, PublicKeyToken=abc, Version=1.0", "Game.Thing, Game"},
        {"Game.Thing, Game", "Game.Thing, Game"},
        {"Game.Thing", "Game.Thing"},
        {"", ""},
    };
    for (const auto& [stored, trimmed] : cases)
    {
        auto* cache = qorvax::New<ev::ListenerArgumentCache>();
        cache->m_ObjectArgumentAssemblyTypeName = qorvax::StringNew(stored);
        cache->OnBeforeSerialize();
        EXPECT_EQ(qorvax::StringToUTF8(cache->m_ObjectArgumentAssemblyTypeName), trimmed) << stored;
        cache->m_ObjectArgumentAssemblyTypeName = qorvax::StringNew(stored);
        cache->OnAfterDeserialize();
        EXPECT_EQ(qorvax::StringToUTF8(cache->m_ObjectArgumentAssemblyTypeName), trimmed) << stored;
    }
    EXPECT_EQ(ev::ListenerArgumentCache::TrimTypeName(nullptr), nullptr);
}

TEST_F(SerializableEvents, AfterDeserializeDiscardsBuiltCallsAndStoresItsTypeName)
{
    auto* event = qorvax::New<ev::PersistentEvent<float>>();
    EventProbe* probe = Probe(1);
    ev::PersistentListener* listener = Listener(event, probe, "OnValue", 0);
    event->Invoke(1.0f);
    EXPECT_EQ(Take(), (Calls{"p1 value 1"}));
    listener->m_MethodName = qorvax::StringNew("OnNothing");
    listener->m_Mode = ev::ListenerMode::NoArgument;
    event->Invoke(2.0f);
    EXPECT_EQ(Take(), (Calls{"p1 value 2"})) << "built calls are kept until the data changes";
    event->m_TypeName = nullptr;
    event->OnAfterDeserialize();
    event->Invoke(3.0f);
    EXPECT_EQ(Take(), (Calls{"p1 nothing"}));
    EXPECT_EQ(qorvax::StringToUTF8(event->m_TypeName), "TovraEngine.Events.PersistentEvent`1, TovraEngine");
    EXPECT_NE(qorvax::StringToUTF8(event->ToString()).find("TovraEngine.Events.PersistentEvent`1"), std::string::npos);
}

TEST_F(SerializableEvents, ARaiseWithTenListenersAllocatesOnlyTheBoxedFloat)
{
    auto* event = qorvax::New<ev::PersistentEvent<float>>();
    auto* plain = qorvax::New<PlainTarget>();
    for (int i = 0; i < 10; ++i)
        event->AddListener(Callback<float>(plain, "OnValue"));
    event->Invoke(1.0f);
    Take();
    const uint64_t before = qorvax::GCThreadAllocationCount();
    event->Invoke(2.0f);
    EXPECT_EQ(qorvax::GCThreadAllocationCount() - before, 1u);
    EXPECT_EQ(Take().size(), 10u);
}

TEST_F(SerializableEvents, ObjectArgumentCallsShareTheReferenceInstance)
{
    qorvax::Class* definition = qorvax::ClassOf<ev::FixedArgumentCall<qorvax::Object*>>()->GetGenericDefinition();
    EXPECT_EQ(qorvax::MakeGenericInstance(definition, {qorvax::ClassOf<EventProbe>()}),
              qorvax::ClassOf<ev::FixedArgumentCall<qorvax::Object*>>());
    EXPECT_EQ(qorvax::MakeGenericInstance(definition, {qorvax::ClassOf<float>()}),
              qorvax::ClassOf<ev::FixedArgumentCall<float>>());
    EXPECT_EQ(qorvax::MakeGenericInstance(definition, {qorvax::ClassOf<double>()}), nullptr);
}

TEST_F(SerializableEvents, EventsOfMoreArgumentsFindTheirMethodAndCall)
{
    auto* event = qorvax::New<ev::PersistentEvent<qorvax::Object*, qorvax::Object*>>();
    EXPECT_EQ(event->FindEventMethod(qorvax::StringNew("OnProbe"), Probe(1)), nullptr);
    auto* none = qorvax::New<ev::PersistentEvent<>>();
    Listener(none, Probe(3), "OnNothing", 0);
    none->Invoke();
    EXPECT_EQ(Take(), (Calls{"p3 nothing"}));
}
} // namespace
