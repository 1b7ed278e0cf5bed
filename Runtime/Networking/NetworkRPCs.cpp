// RPCs on the network manager's side: sending to players, the server's relaying of arrived calls,
// and the buffer of calls replayed to players that join later.
#include "Kits/NetKit/Peer.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkMessages.h"
#include "Runtime/Networking/NetworkViewRPC.h"

bool NetworkManager::RegisterRPC(const char* name, void (*handler)(netkit::RPCParameters*))
{
    return m_Peer != nullptr && m_Peer->RegisterAsRemoteProcedureCall(name, handler);
}

bool NetworkManager::SendRPCToPlayer(const char* name, const netkit::BitStream& parameters,
                                     netkit::PacketPriority priority, const NetworkPlayerRecord& player,
                                     const uint64_t* timestamp)
{
    if (player.proxied)
        return m_Peer->RPC(name, &parameters, priority, netkit::kReliableOrdered, 0, m_ProxyAddress, timestamp,
                           kRelayHeaderMessage, player.address);
    return m_Peer->RPC(name, &parameters, priority, netkit::kReliableOrdered, 0, player.address, false, timestamp);
}

void NetworkManager::SendToAllButOne(const char* name, const netkit::BitStream& parameters,
                                     netkit::PacketPriority priority, const netkit::SystemAddress& excluded,
                                     const uint64_t* timestamp, int group)
{
    // By index, the length read afresh each step.
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        const NetworkPlayerRecord player = m_Players[i];
        if (player.address == excluded) continue;
        if (!GetSendingGroupEnabled(player.address, group) || player.leaving) continue;
        if (SendRPCToPlayer(name, parameters, priority, player, timestamp)) continue;
        Log(kNetworkLogError, FormatString(player.proxied ? "Couldn't send RPC function '%s' through proxy\n"
                                                          : "Couldn't send RPC function '%s'\n",
                                           name));
    }
}

void NetworkManager::PerformRPCRelay(const char* name, int mode, const NetworkViewID& viewID, int group,
                                     uint64_t timestamp, const netkit::SystemAddress& sender,
                                     const netkit::BitStream& parameters)
{
    Log(kNetworkLogFull, FormatString("Relay RPC - name: %s - mode %d - sender %s", name,
                                      mode & kRPCModeTargetMask, sender.ToString().c_str()));
    if (m_PeerType != kNetworkServer) return;
    // Modes 1, 2, 5 and 6 reach the other players.
    if (((mode - 1) & 2) == 0)
        SendToAllButOne(name, parameters, netkit::kHighPriority, sender, &timestamp, group);
    if ((mode & kRPCModeBuffered) != 0) AddRPC(name, GetPlayerID(sender), viewID, group, parameters);
}

int NetworkManager::PerformRPCSpecificTarget(const char* name, const netkit::BitStream& parameters, int playerID)
{
    const NetworkPlayerRecord* player = GetPlayerByID(playerID);
    // A player being removed gets no more calls.
    if (player == nullptr || player->leaving)
    {
        Log(kNetworkLogError,
            FormatString("Couldn't relay RPC call '%s' because the player %d is not connected", name, playerID));
        return 0;
    }
    const uint64_t timestamp = m_Peer->GetTime();
    if (player->proxied)
        Log(kNetworkLogFull, FormatString("Server sending proxied relay specific target RPC '%s' to %s", name,
                                          player->address.ToString().c_str()));
    if (!SendRPCToPlayer(name, parameters, netkit::kHighPriority, *player, &timestamp))
    {
        Log(kNetworkLogError, FormatString("Couldn't relay RPC call '%s'", name));
        return 0;
    }
    return 1;
}

int NetworkManager::CountBufferedRPCsOf(int playerID) const
{
    int count = 0;
    for (const BufferedRPC& record : m_RPCBuffer)
        if (record.playerID == playerID) ++count;
    return count;
}

bool NetworkManager::AddRPC(const std::string& name, int playerID, const NetworkViewID& viewID, int group,
                            const netkit::BitStream& parameters)
{
    // Every later player receives the buffer: a peer must not grow it without bound.
    if (CountBufferedRPCsOf(playerID) >= kMaxBufferedRPCsPerPlayer)
    {
        Log(kNetworkLogPlainError,
            FormatString("RPC '%s' of player %d was not added to the buffer: the player has %d buffered calls "
                         "already.",
                         name.c_str(), playerID, int(kMaxBufferedRPCsPerPlayer)));
        return false;
    }
    BufferedRPC& record = m_RPCBuffer.emplace_back();
    record.name = name;
    record.viewID = viewID;
    record.playerID = playerID;
    record.group = group;
    record.parameters = netkit::BitStream(parameters.GetData(), parameters.GetNumberOfBytesUsed(), true);
    Log(kNetworkLogInfo, FormatString("Added RPC '%s' to buffer.", name.c_str()));
    return true;
}

void NetworkManager::SendRPCBuffer(const NetworkPlayerRecord& player)
{
    const uint64_t timestamp = m_Peer->GetTime();
    for (const BufferedRPC& record : m_RPCBuffer)
        if (!SendRPCToPlayer(record.name.c_str(), record.parameters, netkit::kHighPriority, player, &timestamp))
            Log(kNetworkLogPlainError, player.proxied ? "Couldn't send buffered RPCs to proxied client"
                                                      : "Couldn't send buffered RPCs to client");
}

void NetworkManager::RemoveRPCs(int playerID, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (m_PeerType != kNetworkClient)
    {
        RemoveMatchingRPCs(playerID, viewID, groupMask);
        return;
    }
    m_Stream.Reset();
    if (!WriteRemoveRPCs(m_Stream, playerID, viewID, groupMask))
    {
        Log(kNetworkLogPlainError,
            FormatString("Cannot remove the buffered RPCs of view %s: its ID cannot be sent.", viewID.ToString().c_str()));
        return;
    }
    if (SendStream(m_ServerAddress))
        Log(kNetworkLogInfo, "Sent remove RPCs player command to server");
    else
        Log(kNetworkLogError, "Failed to send remove RPCs command to network");
}

void NetworkManager::RemoveMatchingRPCs(int playerID, const NetworkViewID& viewID, uint32_t groupMask)
{
    int removed = 0;
    for (auto record = m_RPCBuffer.begin(); record != m_RPCBuffer.end();)
    {
        const bool matches = IsGroupEnabled(groupMask, record->group) &&
                             (record->viewID == viewID || viewID.IsUnassigned()) &&
                             (playerID == -1 || playerID == record->playerID);
        if (!matches)
        {
            ++record;
            continue;
        }
        Log(kNetworkLogInfo,
            FormatString("RPC %s with %s, player ID %d and group %d, removed from RPC buffer.", record->name.c_str(),
                         record->viewID.ToString().c_str(), int(record->playerID), int(record->group)));
        record = m_RPCBuffer.erase(record);
        ++removed;
    }
    Log(kNetworkLogInfo, FormatString("%d RPC function were removed with RemoveRPC", removed));
}

void NetworkManager::ReceiveRemoveRPCs(const netkit::Packet& packet, uint32_t offset)
{
    const std::string sender = packet.systemAddress.ToString();
    if (m_PeerType != kNetworkServer)
    {
        Log(kNetworkLogPlainError,
            FormatString("Ignored a request to remove buffered RPCs from %s: this peer is not a server.", sender.c_str()));
        return;
    }
    CopyPacketToStream(packet, offset + 1);
    int32_t playerID = 0;
    NetworkViewID viewID;
    uint32_t groupMask = 0;
    if (!ReadRemoveRPCs(m_Stream, playerID, viewID, groupMask))
    {
        Log(kNetworkLogPlainError,
            FormatString("Dropped a request to remove buffered RPCs from %s: it is shorter than its layout.",
                         sender.c_str()));
        return;
    }
    // A client removes its own calls only.
    const int client = GetPlayerID(packet.systemAddress);
    if (client == -1 || (playerID != -1 && playerID != client))
    {
        Log(kNetworkLogPlainError,
            FormatString("Refused the request of %s to remove the buffered RPCs of player %d: a client removes only "
                         "its own calls.",
                         sender.c_str(), int(playerID)));
        return;
    }
    RemoveMatchingRPCs(client, viewID, groupMask);
}
