#pragma once
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Support/PeerLinkList.h"

// The base of everything an animator state can play. It keeps two-way links to the objects that
// depend on it (controllers, playables), which hear "OnDidModifyMotion" when it is loaded or
// renamed and "OnDidDeleteMotion" before it goes.
class Motion : public NamedObject
{
    DECLARE_OBJECT_CLASS(Motion, NamedObject, 207, "Motion")

    explicit Motion(MemoryLabel label);
    // Unlinks every user.
    void CleanupBeforeDestroy() override;

    virtual float GetAverageDuration() const = 0;
    virtual float GetAverageAngularSpeed() const = 0;
    virtual Vector3f GetAverageSpeed() const = 0;
    virtual float GetApparentSpeed() const = 0;
    virtual bool IsHumanMotion() const = 0;
    virtual bool IsLooping() const = 0;
    virtual bool IsLegacy() const = 0;
    // Links this motion and the user's list both ways.
    virtual void AddUser(PeerLinkList& user);

    PeerLinkList& GetUserList() { return m_UserList; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

protected:
    PeerLinkList m_UserList;
};
