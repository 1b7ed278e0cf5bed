#include "Runtime/Objects/Behaviour.h"

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"

IMPLEMENT_OBJECT_SERIALIZE(Behaviour)

void Behaviour::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(Behaviour, Component, nullptr, true);
}

bool Behaviour::IsGameObjectActive()
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

void Behaviour::SyncManagerRegistration(bool active)
{
    if (active)
    {
        if ((m_Registered != 0) == (m_Enabled != 0))
            return;
        if (m_Enabled)
        {
            // The flag changes before the virtual call so the subclass sees the new state.
            m_Registered = 1;
            AddToManager();
            return;
        }
    }
    else if (!m_Registered)
    {
        return;
    }
    m_Registered = 0;
    RemoveFromManager();
}

void Behaviour::SetEnabled(bool enabled)
{
    if (enabled == (m_Enabled != 0))
        return;
    m_Enabled = enabled ? 1 : 0;
    SyncManagerRegistration(IsGameObjectActive());
}

void Behaviour::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    SyncManagerRegistration(IsGameObjectActive());
}

void Behaviour::Deactivate(int mode)
{
    Super::Deactivate(mode);
    if (!m_Registered)
        return;
    m_Registered = 0;
    RemoveFromManager();
}
