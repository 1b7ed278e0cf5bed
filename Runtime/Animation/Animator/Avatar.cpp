#include "Runtime/Animation/Animator/Avatar.h"

#include "Runtime/Objects/MessageIdentifiers.h"

void Avatar::CleanupBeforeDestroy()
{
    m_UserList.Clear();
    Super::CleanupBeforeDestroy();
}

void Avatar::NotifyUsersOfChange()
{
    m_UserList.SendMessageToPeers(kDidModifyAvatar);
}
