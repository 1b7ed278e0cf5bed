#pragma once
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Support/PeerLinkList.h"

struct AvatarConstant;

// The asset an Animator's `m_Avatar` names: its run-time avatar constant, and the Animators using
// it linked through its user list, which hear "OnDidModifyAvatar" when its data changes. No stored
// avatar class exists in this system: a reference stored in a file resolves to nothing, and only
// code gives concrete avatars.
class Avatar : public NamedObject
{
public:
    enum { kClassID = 90 };
    static constexpr const char* kClassName = "Avatar";

    explicit Avatar(MemoryLabel label) : NamedObject(label), m_UserList(this) {}
    int GetClassID() const override { return kClassID; }
    // Unlinks every user.
    void CleanupBeforeDestroy() override;

    // Null when the avatar has none.
    virtual const AvatarConstant* GetAsset() const = 0;

    PeerLinkList& GetUserList() { return m_UserList; }
    // Tells every user that the avatar's data changed.
    void NotifyUsersOfChange();

private:
    PeerLinkList m_UserList;
};
