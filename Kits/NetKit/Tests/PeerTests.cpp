// Peers on 127.0.0.1 with their service threads: every wait is bounded.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <enet/enet.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "Kits/NetKit/Plugin.h"
#include "Kits/NetKit/Tests/LoopbackSocket.h"
#include "Kits/NetKit/Tests/PeerTestSupport.h"

using namespace netkit;
using namespace netkit_test;

namespace
{
const uint8_t kUserMessage = 100;

uint32_t ReadUint32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

uint64_t ReadUint64(const uint8_t* bytes)
{
    return uint64_t(ReadUint32(bytes)) << 32 | ReadUint32(bytes + 4);
}

// Reads datagrams and never answers.
struct SilentSocket : LoopbackSocket
{
    SilentSocket() : LoopbackSocket(SOCK_NONBLOCK) {}
    int Drain()
    {
        int count = 0;
        uint8_t buffer[2048];
        while (recv(Fd(), buffer, sizeof(buffer), 0) >= 0)
            ++count;
        return count;
    }
};

// A server with two connected clients.
struct ServerAndTwoClients
{
    PeerPointer server = StartPeer(3);
    PeerPointer first = StartPeer(1);
    PeerPointer second = StartPeer(1);
    bool Connect() { return ConnectPair(*first, *server) && ConnectPair(*second, *server); }
};

struct RecordedCall
{
    int calls = 0;
    std::string name;
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
    SystemAddress sender;
    uint64_t timestamp = 0;
};
RecordedCall g_Call;

void RecordCall(RPCParameters* parameters)
{
    ++g_Call.calls;
    g_Call.name = parameters->functionName;
    g_Call.bits = parameters->numberOfBitsOfData;
    g_Call.bytes.assign(parameters->input, parameters->input + (parameters->numberOfBitsOfData + 7) / 8);
    g_Call.sender = parameters->sender;
    g_Call.timestamp = parameters->remoteTimestamp;
}
} // namespace

TEST(NetKitPeerConcurrency, AThousandReliableOrderedMessagesThenADisconnectionNotice)
{
    PeerPointer server = StartPeer(4);
    PeerPointer client = StartPeer(1);
    ASSERT_TRUE(server->SetIncomingPassword("secret", 6));
    const SystemAddress serverAddress = server->GetInternalID();
    ASSERT_TRUE(client->Connect("127.0.0.1", serverAddress.port, "secret", 6));

    PacketPointer accepted = NextWith(*client, kMessageConnectionRequestAccepted);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->systemAddress, serverAddress);
    EXPECT_EQ(accepted->guid, server->GetMyGUID());
    PacketPointer incoming = NextWith(*server, kMessageNewIncomingConnection);
    ASSERT_TRUE(incoming);
    EXPECT_EQ(incoming->systemAddress, client->GetInternalID());
    EXPECT_EQ(incoming->guid, client->GetMyGUID());
    EXPECT_EQ(server->NumberOfConnections(), 1u);
    EXPECT_TRUE(client->IsConnected(serverAddress));

    const uint32_t count = 1000;
    for (uint32_t i = 0; i < count; ++i)
    {
        BitStream message;
        message.Write(kUserMessage);
        message.Write(i);
        ASSERT_TRUE(client->Send(message, kHighPriority, kReliableOrdered, 0, serverAddress, false)) << i;
    }
    client->CloseConnection(serverAddress, true);

    std::vector<uint32_t> order;
    PacketPointer last(nullptr, PacketDeleter{server.get()});
    while (PacketPointer packet = Next(*server))
    {
        if (packet->data[0] != kUserMessage)
        {
            last = std::move(packet);
            break;
        }
        ASSERT_EQ(packet->length, 5u);
        EXPECT_EQ(packet->systemAddress, client->GetInternalID());
        order.push_back(ReadUint32(packet->data + 1));
    }
    ASSERT_EQ(order.size(), count);
    for (uint32_t i = 0; i < count; ++i)
        ASSERT_EQ(order[i], i);
    ASSERT_TRUE(last) << "no notice after the messages";
    EXPECT_EQ(last->data[0], kMessageDisconnectionNotification);
    EXPECT_EQ(last->systemAddress, client->GetInternalID());
    EXPECT_EQ(server->NumberOfConnections(), 0u);
}

TEST(NetKitPeerConcurrency, RefusedConnections)
{
    struct Case
    {
        const char* what;
        const char* password;
        int incomingLimit; // -1: the default
        bool fillFirst;
        uint8_t outcome;
    };
    const Case cases[] = {
        {"a wrong password", "secreT", -1, false, kMessageInvalidPassword},
        {"no password", nullptr, -1, false, kMessageInvalidPassword},
        {"a longer password", "secret!", -1, false, kMessageInvalidPassword},
        {"a full server", "secret", -1, true, kMessageNoFreeIncomingConnections},
        {"no incoming connections allowed", "secret", 0, false, kMessageNoFreeIncomingConnections},
        {"the right password", "secret", -1, false, kMessageConnectionRequestAccepted},
    };
    for (const Case& c : cases)
    {
        PeerPointer server = StartPeer(1);
        server->SetIncomingPassword("secret", 6);
        if (c.incomingLimit >= 0) server->SetMaximumIncomingConnections(uint32_t(c.incomingLimit));
        PeerPointer first = StartPeer(1);
        if (c.fillFirst)
        {
            ASSERT_TRUE(ConnectPair(*first, *server, "secret", 6)) << c.what;
        }

        PeerPointer client = StartPeer(1);
        const SystemAddress serverAddress = server->GetInternalID();
        const int length = c.password != nullptr ? int(std::strlen(c.password)) : 0;
        ASSERT_TRUE(client->Connect("127.0.0.1", serverAddress.port, c.password, length)) << c.what;
        PacketPointer outcome = Next(*client);
        ASSERT_TRUE(outcome) << c.what;
        EXPECT_EQ(outcome->data[0], c.outcome) << c.what;
        EXPECT_EQ(outcome->systemAddress, serverAddress) << c.what;
        const bool accepted = c.outcome == kMessageConnectionRequestAccepted;
        EXPECT_EQ(client->IsConnected(serverAddress, true, true), accepted) << c.what;
        EXPECT_EQ(server->NumberOfConnections(), (c.fillFirst || accepted) ? 1u : 0u) << c.what;
        // The server hears of no refused system.
        std::vector<uint8_t> seen;
        EXPECT_EQ(NextWith(*server, kMessageNewIncomingConnection, &seen, 100) != nullptr, accepted)
            << c.what;
    }
}

TEST(NetKitPeerConcurrency, ASystemAlreadyConnectedIsRefused)
{
    // A peer that reaches its own socket meets its own identifier.
    PeerPointer peer = StartPeer(2);
    const SystemAddress own = peer->GetInternalID();
    ASSERT_TRUE(peer->Connect("127.0.0.1", own.port, nullptr, 0));
    PacketPointer refused = NextWith(*peer, kMessageAlreadyConnected);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->systemAddress, own);
    EXPECT_EQ(peer->NumberOfConnections(), 0u);
}

TEST(NetKitPeerConcurrency, AttemptsRunOutIntoAFailedAttempt)
{
    SilentSocket silent;
    PeerPointer client = StartPeer(1);
    const uint32_t attempts = 3;
    ASSERT_TRUE(client->Connect("127.0.0.1", silent.Port(), nullptr, 0, attempts, 100));
    EXPECT_TRUE(client->IsConnected(SystemAddress(htonl(INADDR_LOOPBACK), silent.Port()), true));
    PacketPointer failed = Next(*client);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->data[0], kMessageConnectionAttemptFailed);
    EXPECT_EQ(failed->systemAddress, SystemAddress(htonl(INADDR_LOOPBACK), silent.Port()));
    EXPECT_EQ(silent.Drain(), int(attempts)) << "one request per attempt";
    EXPECT_FALSE(client->IsConnected(failed->systemAddress, true, true));
}

TEST(NetKitPeerConcurrency, TimestampsArriveInTheReceiversClock)
{
    // The server stands in for a device whose clock is a thousand seconds ahead.
    static constexpr uint64_t ahead = 1000000;
    PeerPointer server(CreatePeer());
    server->SetClock([] { return GetTimeMS() + ahead; });
    SocketDescriptor socket;
    socket.hostAddress = "127.0.0.1";
    ASSERT_TRUE(server->Startup(2, 2, socket));
    PeerPointer client = StartPeer(1);
    ASSERT_TRUE(ConnectPair(*client, *server));
    const SystemAddress serverAddress = server->GetInternalID();

    const uint64_t sentAt = client->GetTime();
    uint8_t message[kTimestampPrefixSize + 1];
    WriteTimestampPrefix(message, sentAt);
    message[kTimestampPrefixSize] = kUserMessage;
    ASSERT_TRUE(client->Send(message, sizeof(message), kImmediatePriority, kReliableOrdered, 0, serverAddress,
                             false));
    PacketPointer arrived = NextWith(*server, kMessageTimestamp);
    ASSERT_TRUE(arrived);
    ASSERT_EQ(arrived->length, sizeof(message));
    EXPECT_EQ(arrived->data[kTimestampPrefixSize], kUserMessage);
    const int64_t translated = int64_t(ReadUint64(arrived->data + 1));
    // The translation is off by at most the time the clocks were compared over.
    EXPECT_NEAR(double(translated), double(sentAt + ahead), 500.0);

    // Back the other way the time falls behind, and an RPC's timestamp is translated alike.
    g_Call = RecordedCall();
    ASSERT_TRUE(client->RegisterAsRemoteProcedureCall("Stamp", &RecordCall));
    const uint64_t stamp = server->GetTime();
    ASSERT_TRUE(server->RPC("Stamp", nullptr, kHighPriority, kReliableOrdered, 0, client->GetInternalID(),
                            false, &stamp));
    PacketPointer call = NextWith(*client, kMessageTimestamp);
    ASSERT_TRUE(call);
    EXPECT_EQ(client->HandleRPCPacket(call->data, call->length, call->systemAddress), nullptr);
    ASSERT_EQ(g_Call.calls, 1);
    EXPECT_NEAR(double(g_Call.timestamp), double(stamp - ahead), 500.0);
}

TEST(NetKitPeerConcurrency, ProceduresAreCalledByName)
{
    PeerPointer server = StartPeer(2);
    PeerPointer client = StartPeer(1);
    ASSERT_TRUE(ConnectPair(*client, *server));
    ASSERT_TRUE(server->RegisterAsRemoteProcedureCall("Greet", &RecordCall));
    g_Call = RecordedCall();

    BitStream parameters;
    parameters.Write(uint8_t(0x5a));
    for (bool bit : {true, true, false, true, false})
        parameters.WriteBit(bit);
    const SystemAddress serverAddress = server->GetInternalID();
    ASSERT_TRUE(
        client->RPC("Greet", &parameters, kHighPriority, kReliableOrdered, 0, serverAddress, false, nullptr));
    ASSERT_TRUE(
        client->RPC("Nope", nullptr, kHighPriority, kReliableOrdered, 0, serverAddress, false, nullptr));

    PacketPointer greet = NextWith(*server, kMessageRPC);
    ASSERT_TRUE(greet);
    EXPECT_EQ(server->HandleRPCPacket(greet->data, greet->length, greet->systemAddress), nullptr);
    ASSERT_EQ(g_Call.calls, 1);
    EXPECT_EQ(g_Call.name, "Greet");
    EXPECT_EQ(g_Call.bits, 13u);
    EXPECT_EQ(g_Call.bytes, (std::vector<uint8_t>{0x5a, 0xd0}));
    EXPECT_EQ(g_Call.sender, client->GetInternalID());
    EXPECT_EQ(g_Call.timestamp, 0u);

    PacketPointer nope = NextWith(*server, kMessageRPC);
    ASSERT_TRUE(nope);
    const char* error = server->HandleRPCPacket(nope->data, nope->length, nope->systemAddress);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(std::string(error),
              "Unknown RPC function 'Nope' called by " + client->GetInternalID().ToString());
    EXPECT_EQ(g_Call.calls, 1);

    server->UnregisterAsRemoteProcedureCall("Greet");
    EXPECT_NE(server->HandleRPCPacket(greet->data, greet->length, greet->systemAddress), nullptr);
    EXPECT_FALSE(server->RegisterAsRemoteProcedureCall("Bad\tName", &RecordCall));
}

TEST(NetKitPeerConcurrency, ACallThroughARelayCarriesTheRelayHeader)
{
    PeerPointer relay = StartPeer(2);
    PeerPointer client = StartPeer(1);
    ASSERT_TRUE(ConnectPair(*client, *relay));
    const SystemAddress finalTarget(htonl(0x0a000203), 0x1234);
    BitStream parameters;
    parameters.Write(uint8_t(7));
    const uint64_t stamp = 99;
    ASSERT_TRUE(client->RPC("Relayed", &parameters, kHighPriority, kReliableOrdered, 0,
                            relay->GetInternalID(), &stamp, 134, finalTarget));
    PacketPointer packet = NextWith(*relay, 134);
    ASSERT_TRUE(packet);
    ASSERT_GT(packet->length, 7u);
    // The address word as it lies in memory, every bit inverted: 10.0.2.3 becomes f5.ff.fd.fc.
    EXPECT_EQ(std::vector<uint8_t>(packet->data + 1, packet->data + 7),
              (std::vector<uint8_t>{0xf5, 0xff, 0xfd, 0xfc, 0x12, 0x34}));
    EXPECT_EQ(packet->data[7], kMessageTimestamp);
    EXPECT_EQ(packet->data[16], kMessageRPC);
    g_Call = RecordedCall();
    relay->RegisterAsRemoteProcedureCall("Relayed", &RecordCall);
    EXPECT_EQ(relay->HandleRPCPacket(packet->data + 7, packet->length - 7, packet->systemAddress), nullptr);
    EXPECT_EQ(g_Call.calls, 1);
    EXPECT_EQ(g_Call.bytes, std::vector<uint8_t>{7});
}

TEST(NetKitPeerConcurrency, ALostConnectionIsReported)
{
    PeerPointer server = StartPeer(2);
    PeerPointer client = StartPeer(1);
    const SystemAddress serverAddress = server->GetInternalID();
    ASSERT_TRUE(client->Connect("127.0.0.1", serverAddress.port, nullptr, 0, 12, 500, 300));
    ASSERT_TRUE(NextWith(*client, kMessageConnectionRequestAccepted));
    ASSERT_TRUE(NextWith(*server, kMessageNewIncomingConnection));
    // Closed without a notice: the client hears nothing more and gives the connection up.
    server->CloseConnection(client->GetInternalID(), false);
    EXPECT_EQ(server->NumberOfConnections(), 0u);
    PacketPointer lost = NextWith(*client, kMessageConnectionLost, nullptr, 10000);
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->systemAddress, serverAddress);
    EXPECT_FALSE(client->IsConnected(serverAddress, true, true));
}

TEST(NetKitPeerConcurrency, ShutdownNotifiesEveryConnection)
{
    ServerAndTwoClients peers;
    ASSERT_TRUE(peers.Connect());
    Peer& server = *peers.server;
    EXPECT_EQ(server.NumberOfConnections(), 2u);
    server.Shutdown(500);
    EXPECT_FALSE(server.IsActive());
    EXPECT_EQ(server.Receive(), nullptr);
    for (Peer* client : {peers.first.get(), peers.second.get()})
        EXPECT_TRUE(NextWith(*client, kMessageDisconnectionNotification));
}

TEST(NetKitPeerConcurrency, AnUnconnectedPingIsAnsweredWithAPong)
{
    PeerPointer pinged = StartPeer(1);
    PeerPointer pinger = StartPeer(1);
    const uint64_t before = pinger->GetTime();
    ASSERT_TRUE(pinger->Ping("127.0.0.1", pinged->GetInternalID().port));
    PacketPointer pong = NextWith(*pinger, kMessagePong);
    ASSERT_TRUE(pong);
    ASSERT_EQ(pong->length, 9u);
    EXPECT_EQ(pong->systemAddress, pinged->GetInternalID());
    EXPECT_EQ(pong->guid, pinged->GetMyGUID());
    const uint64_t sentAt = ReadUint64(pong->data + 1);
    EXPECT_GE(sentAt, before);
    EXPECT_LE(sentAt, pinger->GetTime());
    EXPECT_EQ(pinged->Receive(), nullptr) << "a ping is answered inside the kit";
}

TEST(NetKitPeerConcurrency, AddressesAndIdentifiers)
{
    PeerPointer server = StartPeer(2);
    PeerPointer client = StartPeer(1);
    ASSERT_TRUE(ConnectPair(*client, *server));
    const SystemAddress serverAddress = server->GetInternalID();
    const SystemAddress clientAddress = client->GetInternalID();
    EXPECT_EQ(serverAddress.ToString(false), "127.0.0.1");
    EXPECT_EQ(server->GetGuidFromSystemAddress(clientAddress), client->GetMyGUID());
    EXPECT_EQ(client->GetGuidFromSystemAddress(serverAddress), server->GetMyGUID());
    EXPECT_EQ(client->GetGuidFromSystemAddress(kUnassignedSystemAddress), client->GetMyGUID());
    EXPECT_TRUE(server->GetGuidFromSystemAddress(SystemAddress(htonl(0x7f000001), 1)).IsUnassigned());
    // Each side says how it sees the other. The server learns it from the client's acknowledgement,
    // which can still be on its way when both connection events are in.
    const uint64_t deadline = netkit::GetTimeMS() + 5000;
    while (server->GetExternalID().IsUnassigned() && netkit::GetTimeMS() < deadline)
        netkit::SleepMilliseconds(1);
    EXPECT_EQ(client->GetExternalID(), clientAddress);
    EXPECT_EQ(client->GetExternalID(serverAddress), clientAddress);
    EXPECT_EQ(server->GetExternalID(), serverAddress);
    EXPECT_EQ(client->NumberOfConnections(), 1u);
    EXPECT_EQ(client->GetMaximumNumberOfPeers(), 1u);
    EXPECT_FALSE(client->Connect("127.0.0.1", serverAddress.port, nullptr, 0)) << "already connected";
    PeerPointer other = StartPeer(1);
    EXPECT_FALSE(client->Connect("127.0.0.1", other->GetInternalID().port, nullptr, 0))
        << "no connection left";

    int length = -1;
    server->GetIncomingPassword(nullptr, &length);
    EXPECT_EQ(length, 0);
    server->SetIncomingPassword("abc", 3);
    server->GetIncomingPassword(nullptr, &length);
    EXPECT_EQ(length, 3);
    char copy[2];
    length = 2;
    server->GetIncomingPassword(copy, &length);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(std::string(copy, 2), "ab");
    EXPECT_FALSE(server->SetIncomingPassword(std::string(257, 'p').c_str(), 257));
}

TEST(NetKitPeerConcurrency, BroadcastSkipsTheExcludedSystem)
{
    ServerAndTwoClients peers;
    ASSERT_TRUE(peers.Connect());
    const uint8_t message[] = {kUserMessage, 1};
    ASSERT_TRUE(peers.server->Send(message, 2, kHighPriority, kReliableOrdered, 3,
                                   peers.first->GetInternalID(), true));
    const uint8_t everyone[] = {kUserMessage, 2};
    ASSERT_TRUE(
        peers.server->Send(everyone, 2, kHighPriority, kReliableOrdered, 3, kUnassignedSystemAddress, true));
    PacketPointer toSecond = NextWith(*peers.second, kUserMessage);
    ASSERT_TRUE(toSecond);
    EXPECT_EQ(toSecond->data[1], 1);
    PacketPointer toFirst = NextWith(*peers.first, kUserMessage);
    ASSERT_TRUE(toFirst);
    EXPECT_EQ(toFirst->data[1], 2) << "the first broadcast skipped it";
}

TEST(NetKitPeerConcurrency, PluginsSeePacketsFirst)
{
    struct Catcher : Plugin
    {
        int attached = 0, detached = 0, updates = 0, caught = 0;
        void OnAttach() override { ++attached; }
        void OnDetach() override { ++detached; }
        void Update() override { ++updates; }
        PluginReceiveResult OnReceive(Packet& packet) override
        {
            if (packet.data[0] != 150) return kPluginContinue;
            ++caught;
            return kPluginStopAndDeallocate;
        }
    } catcher;
    PeerPointer server = StartPeer(2);
    PeerPointer client = StartPeer(1);
    ASSERT_TRUE(server->AttachPlugin(&catcher));
    EXPECT_EQ(catcher.GetPeer(), server.get());
    EXPECT_FALSE(client->AttachPlugin(&catcher)) << "one peer at a time";
    ASSERT_TRUE(ConnectPair(*client, *server));
    const uint8_t caught[] = {150};
    const uint8_t passed[] = {151};
    const SystemAddress serverAddress = server->GetInternalID();
    ASSERT_TRUE(client->Send(caught, 1, kHighPriority, kReliableOrdered, 0, serverAddress, false));
    ASSERT_TRUE(client->Send(passed, 1, kHighPriority, kReliableOrdered, 0, serverAddress, false));
    PacketPointer next = NextWith(*server, 151);
    ASSERT_TRUE(next);
    EXPECT_EQ(catcher.caught, 1);
    EXPECT_GT(catcher.updates, 0);
    server->DetachPlugin(&catcher);
    EXPECT_EQ(catcher.attached, 1);
    EXPECT_EQ(catcher.detached, 1);
    EXPECT_EQ(catcher.GetPeer(), nullptr);
    ASSERT_TRUE(client->Send(caught, 1, kHighPriority, kReliableOrdered, 0, serverAddress, false));
    EXPECT_TRUE(NextWith(*server, 150)) << "detached, it sees nothing";
}

TEST(NetKitPeerConcurrency, DamagedFramesAreReportedAsModifiedPackets)
{
    PeerPointer server = StartPeer(2);
    const SystemAddress serverAddress = server->GetInternalID();
    // A transport client that skips the kit's handshake.
    ENetHost* raw = enet_host_create(nullptr, 1, 33, 0, 0);
    ASSERT_NE(raw, nullptr);
    ENetAddress address{};
    address.host = serverAddress.binaryAddress;
    address.port = serverAddress.port;
    ENetPeer* peer = enet_host_connect(raw, &address, 33, 0);
    ENetEvent event;
    bool connected = false;
    for (int i = 0; i < 500 && !connected; ++i)
        connected = enet_host_service(raw, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_CONNECT;
    ASSERT_TRUE(connected);
    const uint8_t garbage[] = {0x99, 1, 2};
    const uint8_t early[] = {kUserMessage};
    enet_peer_send(peer, 0, enet_packet_create(garbage, sizeof(garbage), ENET_PACKET_FLAG_RELIABLE));
    enet_peer_send(peer, 1, enet_packet_create(early, sizeof(early), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(raw);
    for (int i = 0; i < 2; ++i)
    {
        PacketPointer modified = Next(*server);
        ASSERT_TRUE(modified) << i;
        EXPECT_EQ(modified->data[0], kMessageModifiedPacket) << i;
        EXPECT_EQ(modified->length, 1u);
    }
    EXPECT_EQ(server->NumberOfConnections(), 0u);
    enet_host_destroy(raw);
}

TEST(NetKitPeerConcurrency, SendsOutOfRangeAreRefused)
{
    PeerPointer server = StartPeer(2);
    PeerPointer client = StartPeer(1);
    ASSERT_TRUE(ConnectPair(*client, *server));
    const SystemAddress to = server->GetInternalID();
    const uint8_t data[] = {kUserMessage};
    EXPECT_FALSE(client->Send(data, 0, kHighPriority, kReliableOrdered, 0, to, false)) << "empty";
    EXPECT_FALSE(client->Send(nullptr, 1, kHighPriority, kReliableOrdered, 0, to, false)) << "no data";
    EXPECT_FALSE(client->Send(data, 1, PacketPriority(4), kReliableOrdered, 0, to, false)) << "priority";
    EXPECT_FALSE(client->Send(data, 1, kHighPriority, PacketReliability(5), 0, to, false)) << "reliability";
    EXPECT_FALSE(client->Send(data, 1, kHighPriority, kReliableOrdered, 32, to, false)) << "channel";
    EXPECT_FALSE(
        client->Send(data, 1, kHighPriority, kReliableOrdered, 0, SystemAddress(to.binaryAddress, 1), false))
        << "not connected";
    for (PacketReliability reliability : {kUnreliable, kUnreliableSequenced, kReliable, kReliableSequenced})
        EXPECT_TRUE(client->Send(data, 1, kHighPriority, reliability, 31, to, false)) << int(reliability);
}

TEST(NetKitPeer, AnInactivePeerRefusesWork)
{
    PeerPointer peer(CreatePeer());
    EXPECT_FALSE(peer->IsActive());
    const uint8_t data[] = {kUserMessage};
    EXPECT_FALSE(peer->Send(data, 1, kHighPriority, kReliableOrdered, 0, kUnassignedSystemAddress, true));
    EXPECT_FALSE(peer->Connect("127.0.0.1", 1, nullptr, 0));
    EXPECT_FALSE(peer->Ping("127.0.0.1", 1));
    EXPECT_EQ(peer->Receive(), nullptr);
    EXPECT_TRUE(peer->GetInternalID().IsUnassigned());
    SocketDescriptor socket;
    EXPECT_FALSE(peer->Startup(0, 10, socket)) << "no connections";
    socket.hostAddress = "not an address";
    EXPECT_FALSE(peer->Startup(1, 10, socket));
    peer->Shutdown(100); // nothing to do
}
