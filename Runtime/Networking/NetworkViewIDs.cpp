// The network manager's view-ID services: lookup, ownership, single IDs, and the batches the
// server hands out through the engine's procedures "__RPCRequestViewIDBatch" and
// "__RPCReceiveViewIDBatch".
#include "Kits/NetKit/Peer.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Networking/NetworkManager.h"

INetworkView* NetworkManager::FindView(const NetworkViewID& id) const
{
    INetworkView* found = nullptr;
    auto match = [&](INetworkView& view)
    {
        if (found == nullptr && view.GetViewID() == id) found = &view;
    };
    // Views that have no ID yet share the unassigned one: a peer naming it (or an ID that could
    // not be read) must not reach them.
    if (!id.IsUnassigned())
    {
        m_SynchronizedViews.ForEach(match);
        if (found == nullptr) m_NonSynchronizedViews.ForEach(match);
    }
    if (found == nullptr)
        Log(kNetworkLogPlainError,
            FormatString("View ID %s not found during lookup. Strange behaviour may occur", id.ToString().c_str()));
    return found;
}

int NetworkManager::GetOwnerOfViewID(const NetworkViewID& id) const
{
    return m_ViewIDAllocator.FindOwner(id.m_ID, id.m_Type);
}

bool NetworkManager::IsViewIDMine(const NetworkViewID& id) const
{
    return GetOwnerOfViewID(id) == m_PlayerID;
}

NetworkViewID NetworkManager::AllocateViewID()
{
    if (m_PeerType == kNetworkServer && m_ViewIDAllocator.GetAvailableViewIDs() == 0)
    {
        const int32_t batch = AllocateViewIDBatch(m_PlayerID);
        if (batch >= 0) m_ViewIDAllocator.UseServerBatch(batch);
    }
    const int32_t id = m_ViewIDAllocator.AllocateViewID();
    if (m_PeerType == kNetworkClient)
    {
        // What is left and what is asked for keeps the minimum ready.
        const int64_t batchSize = m_ViewIDAllocator.GetBatchSize();
        int64_t coming = m_ViewIDAllocator.GetAvailableViewIDs() +
                         int64_t(m_ViewIDAllocator.GetPendingRequests()) * batchSize;
        while (batchSize > 0 && coming < m_ViewIDAllocator.GetMinimumAvailable() && RequestViewIDBatch())
            coming += batchSize;
    }
    if (id < 0)
    {
        Log(kNetworkLogPlainError, "No view ID is left to allocate: the view-ID batches are used up or still on their "
                                   "way from the server.");
        return NetworkViewID();
    }
    return NetworkViewID(0, uint32_t(id), kAllocatedViewID);
}

bool NetworkManager::RequestViewIDBatch()
{
    if (m_PeerType != kNetworkClient ||
        !m_Peer->RPC("__RPCRequestViewIDBatch", nullptr, netkit::kHighPriority, netkit::kReliableOrdered, 0,
                     m_ServerAddress, false, nullptr))
    {
        Log(kNetworkLogPlainError, "Failed to request a view-ID batch from the server.");
        return false;
    }
    m_ViewIDAllocator.AddPendingRequest();
    return true;
}

void NetworkManager::RPCRequestViewIDBatch(netkit::RPCParameters* parameters)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr) return;
    const netkit::SystemAddress& sender = parameters->sender;
    // Batches are the server's to hand out.
    if (!manager->IsServer())
    {
        manager->Log(kNetworkLogPlainError,
                     FormatString("Ignored a view-ID batch request from %s: this peer is not a server.",
                                  sender.ToString().c_str()));
        return;
    }
    const int playerID = manager->GetPlayerID(sender);
    if (playerID == -1)
    {
        manager->Log(kNetworkLogError, "Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    const int32_t batch = manager->AllocateViewIDBatch(playerID);
    if (batch < 0) return;
    netkit::BitStream reply;
    reply.Write(batch);
    if (manager->m_Peer->RPC("__RPCReceiveViewIDBatch", &reply, netkit::kHighPriority, netkit::kReliableOrdered, 0,
                             sender, false, nullptr))
        manager->Log(kNetworkLogFull, FormatString("Sent batch %d of size %d to %d\n", int(batch),
                                                   int(manager->m_ViewIDAllocator.GetBatchSize()), playerID));
    else
        manager->Log(kNetworkLogError, "Failed to send RPC batch to client!");
}

void NetworkManager::RPCReceiveViewIDBatch(netkit::RPCParameters* parameters)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr) return;
    netkit::BitStream stream(parameters->input, (size_t(parameters->numberOfBitsOfData) + 7) / 8, false);
    int32_t batch = 0;
    if (!stream.Read(batch) || parameters->sender != manager->m_ServerAddress)
    {
        manager->Log(kNetworkLogError, "Failed receiving RPC batch index");
        return;
    }
    if (!manager->m_ViewIDAllocator.AddBatch(batch))
    {
        manager->Log(kNetworkLogPlainError,
                     FormatString("Refused view-ID batch %d from the server: its IDs could not travel.", int(batch)));
        return;
    }
    manager->m_ViewIDAllocator.AnswerPendingRequest();
}
