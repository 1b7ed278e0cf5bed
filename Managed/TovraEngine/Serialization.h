#pragma once
// What a script states about the serialization of its fields.
#include "Kits/Qorvax/Qorvax.h"

namespace TovraEngine
{
// A private field marked with it is serialized.
class SerializeField : public qorvax::Attribute
{
    QORVAX_CLASS(SerializeField, qorvax::Attribute, "TovraEngine.dll", "TovraEngine", "SerializeField") {}
};

// Every private field of a class marked with it is serialized.
class SerializePrivateVariables : public qorvax::Attribute
{
    QORVAX_CLASS(SerializePrivateVariables, qorvax::Attribute, "TovraEngine.dll", "TovraEngine",
                 "SerializePrivateVariables")
    {
    }
};

namespace Serialization
{
// The names a field was stored under before it was renamed; data stored under one of them loads
// into the field. A field may carry several.
class FormerlySerializedAsAttribute : public qorvax::Attribute
{
public:
    qorvax::String* m_oldName = nullptr;

    void ctor(qorvax::String* oldName) { m_oldName = oldName; }
    void ctor(const char* oldName) { m_oldName = qorvax::StringNew(oldName); }
    qorvax::String* get_oldName() { return m_oldName; }

    QORVAX_CLASS(FormerlySerializedAsAttribute, qorvax::Attribute, "TovraEngine.dll", "TovraEngine.Serialization",
                 "FormerlySerializedAsAttribute")
    {
        c.Field("m_oldName", &FormerlySerializedAsAttribute::m_oldName, qorvax::kFieldPrivate);
        c.Constructor(static_cast<void (FormerlySerializedAsAttribute::*)(qorvax::String*)>(
            &FormerlySerializedAsAttribute::ctor));
        c.Property("oldName", &FormerlySerializedAsAttribute::get_oldName);
    }
};
} // namespace Serialization

// Called before the fields of an object are written and after they were read.
class ISerializationCallbackReceiver : public qorvax::Interface
{
public:
    virtual void OnBeforeSerialize() = 0;
    virtual void OnAfterDeserialize() = 0;
    QORVAX_INTERFACE(ISerializationCallbackReceiver, "TovraEngine.dll", "TovraEngine",
                     "ISerializationCallbackReceiver")
    {
        c.VirtualMethod("OnBeforeSerialize", &ISerializationCallbackReceiver::OnBeforeSerialize);
        c.VirtualMethod("OnAfterDeserialize", &ISerializationCallbackReceiver::OnAfterDeserialize);
    }
};
} // namespace TovraEngine
