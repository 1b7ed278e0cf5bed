#pragma once
// What the network manager asks of a network view. The manager's three view lists hold views by
// their two links; the network view component implements the rest.
#include "Kits/NetKit/SystemAddress.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Networking/NetworkMessageInfo.h"
#include "Runtime/Networking/NetworkViewID.h"

namespace netkit
{
class BitStream;
}
namespace Tovra
{
class Component;
}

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

    virtual NetworkViewID GetViewID() const = 0;
    // The manager assigns IDs to the views of a network-instantiated copy.
    virtual void SetViewID(const NetworkViewID& id) = 0;
    // An arrived state message (127 or 128) for this view, read up to its view ID, after the
    // manager's checks of its sender.
    virtual void Unpack(netkit::BitStream& stream, const NetworkMessageInfo& info, int message) = 0;
    // The component the view is: its game object receives the view's RPCs, and its instance ID
    // names the view in log entries. Null for a view that is no component.
    virtual Tovra::Component* GetViewComponent() = 0;

    // In the manager's synchronizing views or its other views.
    ListNode<INetworkView>& GetManagerLink() { return m_ManagerLink; }
    ListNode<INetworkView>& GetAllViewsLink() { return m_AllViewsLink; }
    // A view component leaves the lists when it is destroyed, on the main thread: the batch
    // deletion may free its memory on another thread while the manager walks the lists.
    void LeaveManagerLists()
    {
        m_ManagerLink.RemoveFromList();
        m_AllViewsLink.RemoveFromList();
    }

private:
    ListNode<INetworkView> m_ManagerLink;
    ListNode<INetworkView> m_AllViewsLink;
};
