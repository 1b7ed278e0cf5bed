// The server's side of the proxy: its relay service is asked for and answered, and the messages
// of proxied clients arrive relayed, each behind the client's address. Only the configured proxy
// is listened to.
#include "Kits/NetKit/Identifiers.h"
#include "Kits/NetKit/Peer.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkMessages.h"
#include "Runtime/Objects/MessageIdentifiers.h"

namespace
{
const int kRelayInitialized = -2;
const int kRelayUnavailable = -1;
} // namespace

void NetworkManager::ProxyServerInitialization()
{
    if (!m_UseProxy)
    {
        Log(kNetworkLogPlainError, "Connected to proxy server but proxy support not enabled.");
        return;
    }
    m_Stream.Reset();
    m_Stream.Write(uint8_t(kProxyServerInitMessage));
    m_Stream.Write(int32_t(1));
    if (!SendStream(m_ProxyAddress))
    {
        Log(kNetworkLogPlainError, "Failed to send server init to proxy server.");
        return;
    }
    Log(kNetworkLogInfo,
        FormatString("Sending init req. to proxy server at %s", m_ProxyAddress.ToString().c_str()));
}

void NetworkManager::ReceiveProxyReply(const netkit::Packet& packet, uint32_t offset)
{
    const std::string sender = packet.systemAddress.ToString();
    if (m_PeerType != kNetworkServer || !m_UseProxy || packet.systemAddress != m_ProxyAddress)
    {
        Log(kNetworkLogPlainError,
            FormatString("Ignored a proxy reply from %s, which is not this server's proxy.", sender.c_str()));
        return;
    }
    CopyPacketToStream(packet, offset + 1);
    int32_t version = 0;
    uint16_t port = 0;
    if (!m_Stream.Read(version) || !m_Stream.Read(port))
    {
        Log(kNetworkLogPlainError,
            FormatString("Dropped a proxy reply from %s: it is shorter than its layout.", sender.c_str()));
        return;
    }
    Log(kNetworkLogFull, FormatString("Proxy version %d", int(version)));
    if (port == 0)
    {
        Log(kNetworkLogFull,
            "Failed to initialize relay service from proxy server. No available ports reported.");
        Broadcast(kServerInitialized, kRelayUnavailable);
        return;
    }
    m_RelayPort = port;
    Log(kNetworkLogFull,
        FormatString("Successfully initialized relay service from proxy server. Using port %u.",
                     unsigned(port)));
    Broadcast(kServerInitialized, kRelayInitialized);
}

void NetworkManager::ReceiveRelayedMessage(const netkit::Packet& packet)
{
    const std::string sender = packet.systemAddress.ToString();
    // Relayed messages speak for clients behind the proxy: only the proxy may send them, and they
    // never move it.
    if (m_PeerType != kNetworkServer || !m_UseProxy || packet.systemAddress != m_ProxyAddress)
    {
        Log(kNetworkLogPlainError,
            FormatString("Ignored a relayed message from %s, which is not this server's proxy.",
                         sender.c_str()));
        return;
    }
    netkit::SystemAddress client;
    uint32_t inner = 0;
    if (!ReadRelayedClient(packet.data, packet.length, client, inner))
    {
        Log(kNetworkLogPlainError,
            FormatString("Dropped a relayed message from %s: it is shorter than its relay header.",
                         sender.c_str()));
        return;
    }
    const std::string clientText = client.ToString();
    const uint8_t identifier = packet.data[inner];
    switch (identifier)
    {
    case netkit::kMessageRPC:
        if (const char* error = m_Peer->HandleRPCPacket(packet.data + kRelayHeaderSize,
                                                        packet.length - kRelayHeaderSize, client))
            Log(kNetworkLogError, FormatString("Error receiving proxy RPC: %s", error));
        break;
    case netkit::kMessageDisconnectionNotification:
        Log(kNetworkLogInfo,
            FormatString("A proxied client has disconnected from this server. Player ID %d, IP %s",
                         GetPlayerID(client), clientText.c_str()));
        RemovePlayer(client);
        break;
    case kStateUpdateMessage:
    case kInitialStateMessage:
        Log(kNetworkLogFull, FormatString("State update from client %s, through proxy", clientText.c_str()));
        ReceiveStateUpdate(packet, kRelayHeaderSize, client);
        break;
    case kClientInitMessage:
    {
        CopyPacketToStream(packet, inner + 1);
        int32_t proxyVersion = 0;
        if (!m_Stream.Read(proxyVersion))
        {
            Log(kNetworkLogPlainError,
                FormatString("Dropped a relayed client initialization from %s: it is shorter "
                             "than its layout.",
                             clientText.c_str()));
            break;
        }
        Log(kNetworkLogFull, FormatString("Proxy version %d", int(proxyVersion)));
        RegisterNewClient(packet, client, true);
        break;
    }
    default:
        Log(kNetworkLogError,
            FormatString("Unhandled relayed message %d from %s", int(identifier), sender.c_str()));
        break;
    }
}
