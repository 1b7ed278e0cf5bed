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
