#include "Runtime/Objects/NamedObject.h"

#include <cstring>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"

void NamedObject::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(NamedObject, EditorExtension, nullptr, true);
}

IMPLEMENT_OBJECT_SERIALIZE(NamedObject)

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (std::strcmp(m_Name.c_str(), name) != 0)
        m_Name.AssignText(name, GetAllocationLabel());
}
