#pragma once
// The stored listeners of an event: a target, a method by name, the argument mode with the stored
// arguments, and the call state. Stored data can come from downloaded bundles, so a record only
// ever reaches instance methods of its target's own script classes.
#include "Kits/Qorvax/Collections.h"
#include "Managed/TovraEngine/Events/ListenerCalls.h"
#include "Managed/TovraEngine/Serialization.h"

namespace TovraEngine::Events
{
class PersistentEventBase;
class ListenerCallList;

enum class ListenerMode : int32_t
{
    FromEvent = 0,
    NoArgument = 1,
    ObjectArgument = 2,
    IntArgument = 3,
    FloatArgument = 4,
    StringArgument = 5,
    BoolArgument = 6,
};
QORVAX_ENUM(ListenerMode, "TovraEngine.dll", "TovraEngine.Events", "ListenerMode")
{
    c.Value("FromEvent", ListenerMode::FromEvent);
    c.Value("NoArgument", ListenerMode::NoArgument);
    c.Value("ObjectArgument", ListenerMode::ObjectArgument);
    c.Value("IntArgument", ListenerMode::IntArgument);
    c.Value("FloatArgument", ListenerMode::FloatArgument);
    c.Value("StringArgument", ListenerMode::StringArgument);
    c.Value("BoolArgument", ListenerMode::BoolArgument);
}

enum class ListenerCallState : int32_t
{
    Off = 0,
    On = 1,
    RuntimeOn = 2,
};
QORVAX_ENUM(ListenerCallState, "TovraEngine.dll", "TovraEngine.Events", "ListenerCallState")
{
    c.Value("Off", ListenerCallState::Off);
    c.Value("On", ListenerCallState::On);
    c.Value("RuntimeOn", ListenerCallState::RuntimeOn);
}

class ListenerArgumentCache : public qorvax::Object, public ISerializationCallbackReceiver
{
public:
    TovraEngine::Object* m_ObjectArgument;
    qorvax::String* m_ObjectArgumentAssemblyTypeName;
    int32_t m_IntArgument;
    float m_FloatArgument;
    qorvax::String* m_StringArgument;
    bool m_BoolArgument;

    void ctor() {}
    TovraEngine::Object* get_objectArgument() { return m_ObjectArgument; }
    qorvax::String* get_objectArgumentTypeName() { return m_ObjectArgumentAssemblyTypeName; }
    int32_t get_intArgument() { return m_IntArgument; }
    float get_floatArgument() { return m_FloatArgument; }
    qorvax::String* get_stringArgument() { return m_StringArgument; }
    bool get_boolArgument() { return m_BoolArgument; }

    // Cuts the version, culture and key parts of an assembly-qualified name; type and assembly stay.
    static qorvax::String* TrimTypeName(qorvax::String* typeName);
    void OnBeforeSerialize() override;
    void OnAfterDeserialize() override;

    QORVAX_CLASS(ListenerArgumentCache, qorvax::Object, "TovraEngine.dll", "TovraEngine.Events",
                 "ListenerArgumentCache")
    {
        using TovraEngine::Serialization::FormerlySerializedAsAttribute;
        c.Serializable();
        c.Implements(qorvax::type<ISerializationCallbackReceiver>);
        c.Field("m_ObjectArgument", &ListenerArgumentCache::m_ObjectArgument, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "objectArgument");
        c.Field("m_ObjectArgumentTypeName", &ListenerArgumentCache::m_ObjectArgumentAssemblyTypeName,
                qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "objectArgumentAssemblyTypeName");
        c.Field("m_IntArgument", &ListenerArgumentCache::m_IntArgument, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "intArgument");
        c.Field("m_FloatArgument", &ListenerArgumentCache::m_FloatArgument, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "floatArgument");
        c.Field("m_StringArgument", &ListenerArgumentCache::m_StringArgument, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "stringArgument");
        c.Field("m_BoolArgument", &ListenerArgumentCache::m_BoolArgument, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>);
        c.Constructor(&ListenerArgumentCache::ctor);
        c.Property("objectArgument", &ListenerArgumentCache::get_objectArgument);
        c.Property("objectArgumentTypeName", &ListenerArgumentCache::get_objectArgumentTypeName);
        c.Property("intArgument", &ListenerArgumentCache::get_intArgument);
        c.Property("floatArgument", &ListenerArgumentCache::get_floatArgument);
        c.Property("stringArgument", &ListenerArgumentCache::get_stringArgument);
        c.Property("boolArgument", &ListenerArgumentCache::get_boolArgument);
        c.Method("TrimTypeName", &ListenerArgumentCache::TrimTypeName);
        c.VirtualMethod("OnBeforeSerialize", &ListenerArgumentCache::OnBeforeSerialize);
        c.VirtualMethod("OnAfterDeserialize", &ListenerArgumentCache::OnAfterDeserialize);
    }
};

class PersistentListener : public qorvax::Object
{
public:
    TovraEngine::Object* m_Target;
    qorvax::String* m_MethodName;
    ListenerMode m_Mode;
    ListenerArgumentCache* m_Arguments;
    ListenerCallState m_CallState;

    void ctor();
    TovraEngine::Object* get_target() { return m_Target; }
    qorvax::String* get_methodName() { return m_MethodName; }
    ListenerMode get_mode() { return m_Mode; }
    ListenerArgumentCache* get_arguments() { return m_Arguments; }

    bool IsValid();
    ListenerCallBase* CreateCall(PersistentEventBase* event);
    static ListenerCallBase* CreateObjectArgumentCall(TovraEngine::Object* target, qorvax::MethodInfo* method,
                                                      ListenerArgumentCache* arguments);

    QORVAX_CLASS(PersistentListener, qorvax::Object, "TovraEngine.dll", "TovraEngine.Events", "PersistentListener")
    {
        using TovraEngine::Serialization::FormerlySerializedAsAttribute;
        c.Serializable();
        c.Field("m_Target", &PersistentListener::m_Target, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "instance");
        c.Field("m_MethodName", &PersistentListener::m_MethodName, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "methodName");
        c.Field("m_Mode", &PersistentListener::m_Mode, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "mode");
        c.Field("m_Arguments", &PersistentListener::m_Arguments, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "arguments");
        c.Field("m_CallState", &PersistentListener::m_CallState, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "m_Enabled")
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "enabled");
        c.Constructor(&PersistentListener::ctor);
        c.Property("target", &PersistentListener::get_target);
        c.Property("methodName", &PersistentListener::get_methodName);
        c.Property("mode", &PersistentListener::get_mode);
        c.Property("arguments", &PersistentListener::get_arguments);
        c.Method("IsValid", &PersistentListener::IsValid);
        c.Method("CreateCall", &PersistentListener::CreateCall);
    }
};

class PersistentListenerGroup : public qorvax::Object
{
public:
    qorvax::List<PersistentListener*>* m_Calls;

    void ctor() { m_Calls = qorvax::New<qorvax::List<PersistentListener*>>(); }
    void BuildCalls(ListenerCallList* calls, PersistentEventBase* event);

    QORVAX_CLASS(PersistentListenerGroup, qorvax::Object, "TovraEngine.dll", "TovraEngine.Events",
                 "PersistentListenerGroup")
    {
        c.Serializable();
        c.Field("m_Calls", &PersistentListenerGroup::m_Calls, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<TovraEngine::Serialization::FormerlySerializedAsAttribute>, "m_Listeners");
        c.Constructor(&PersistentListenerGroup::ctor);
        c.Method("BuildCalls", &PersistentListenerGroup::BuildCalls);
    }
};

// The type a stored argument type name names: the name with the engine assembly first, then as
// stored; null when neither resolves.
qorvax::Class* ResolveArgumentType(qorvax::String* typeName);
} // namespace TovraEngine::Events

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Events::ListenerArgumentCache);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Events::PersistentListener);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Events::PersistentListenerGroup);
