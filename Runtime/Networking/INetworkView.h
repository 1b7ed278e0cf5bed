#pragma once
// What the network manager asks of a network view. The manager's three view lists hold views by
// their two links; the network view component implements the rest.
#include "Kits/NetKit/SystemAddress.h"
#include "Runtime/Core/LinkedList.h"

class INetworkView
{
public:
    INetworkView() : m_ManagerLink(this), m_AllViewsLink(this) {}
    // The links leave their lists.
    virtual ~INetworkView() = default;
    INetworkView(const INetworkView&) = delete;
    INetworkView& operator=(const INetworkView&) = delete;

    // The view's group: its bit in the group masks of the manager and the players (0 to 31).
    virtual int GetGroup() const = 0;
    // The player that owns the view; address word 0 while it is not known.
    virtual netkit::SystemAddress GetOwnerAddress() const = 0;
    // With broadcast to every player whose address differs from `address`, else to that player.
    virtual void SendState(const netkit::SystemAddress& address, bool broadcast) = 0;
    virtual void SetInitialStateSent(int initializationIndex, bool sent) = 0;
    virtual void SetScope(int initializationIndex, bool inScope) = 0;
    // Forgets what the view knew of the ended session.
    virtual void ResetForDisconnect() = 0;

    // In the manager's synchronizing views or its other views.
    ListNode<INetworkView>& GetManagerLink() { return m_ManagerLink; }
    ListNode<INetworkView>& GetAllViewsLink() { return m_AllViewsLink; }

private:
    ListNode<INetworkView> m_ManagerLink;
    ListNode<INetworkView> m_AllViewsLink;
};
