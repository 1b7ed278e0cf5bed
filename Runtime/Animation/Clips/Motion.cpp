#include "Runtime/Animation/Clips/Motion.h"

#include "Runtime/Objects/ClassRegistry.h"

void Motion::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(Motion, NamedObject, nullptr, true);
}

Motion::Motion(MemoryLabel label) : NamedObject(label), m_UserList(this)
{
}

void Motion::CleanupBeforeDestroy()
{
    m_UserList.Clear();
    Super::CleanupBeforeDestroy();
}

void Motion::AddUser(PeerLinkList& user)
{
    PeerLinkList::LinkLists(m_UserList, user);
}
