#pragma once
#include <string>

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialize/PersistentReference.h"

// A typed persistent reference: an instance identifier that resolves to a live object of class T
// (loading it when needed), serialized under the type name "PPtr<T>".
template <class T>
class PPtr : public PPtrBase
{
public:
    PPtr() = default;
    explicit PPtr(int instanceID) { m_InstanceID = instanceID; }
    PPtr(const T* object) { m_InstanceID = object ? object->GetInstanceID() : 0; }

    static const char* GetTypeString()
    {
        static const std::string name = std::string("PPtr<") + T::kClassName + ">";
        return name.c_str();
    }

    // The referenced object, or null when it is gone or of another class.
    T* Resolve() const { return dynamic_cast<T*>(PPtrToObject(m_InstanceID)); }
    operator T*() const { return Resolve(); }
    T* operator->() const { return Resolve(); }
    bool IsNull() const { return m_InstanceID == 0; }
};
