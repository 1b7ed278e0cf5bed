// The engine as a server on 127.0.0.1, against scripted clients.
#include <gtest/gtest.h>

#include <memory>

#include "Kits/NetKit/Clock.h"
#include "Kits/NetKit/Peer.h"
#include "Runtime/Networking/Tests/NetworkTestSupport.h"
#include "Runtime/Networking/Tests/ScriptedPeer.h"

using namespace network_test;

namespace
{
class ServerSession : public NetworkManagerFixture
{
protected:
    std::unique_ptr<ScriptedPeer> Client() { return NewScriptedPeer(1); }

    // A client that connects and introduces itself; its 129 goes to `reply`.
    std::unique_ptr<ScriptedPeer> JoinedClient(uint16_t port, ReceivedPacket& reply)
    {
        auto client = Client();
        EXPECT_TRUE(client->ConnectTo(port));
        EXPECT_TRUE(client->Send(ClientInitBytes(1), client->Remote()));
        EXPECT_TRUE(client->WaitFor(129, reply));
        return client;
    }
};
} // namespace

TEST_F(ServerSession, TheFirstClientIsPlayerOneWithItsShareOfViewIDBatches)
{
    struct Case
    {
        int batchSize;
        std::vector<int32_t> batches; // minimum view IDs 100
    };
    const Case cases[] = {{50, {0, 1}}, {100, {0}}, {30, {0, 1, 2, 3}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.batchSize);
        Heard().clear();
        const uint16_t port = StartServer();
        m_Manager->GetViewIDAllocator().Initialize(c.batchSize, 100, 0, 0);
        ReceivedPacket reply;
        auto client = JoinedClient(port, reply);
        // The server is player 0, the client player 1 (each session numbers afresh).
        EXPECT_EQ(reply.bytes, SetPlayerIDBytes(0, 1, c.batchSize, c.batches));
        ASSERT_TRUE(PumpUntil([] { return CountHeard("OnPlayerConnected") > 0; }));
        EXPECT_EQ(Heard(), (std::vector<HeardMessage>{{"OnPlayerConnected", 1}}));
        ASSERT_EQ(m_Manager->GetPlayerCount(), 1);
        const NetworkPlayerRecord player = m_Manager->GetPlayerList()[0];
        EXPECT_EQ(player.playerID, 1);
        EXPECT_EQ(player.address, client->Address());
        EXPECT_EQ(player.guid, client->Peer().GetMyGUID().ToString());
        EXPECT_EQ(player.initIndex, 0);
        EXPECT_EQ(player.receivingEnabledGroups, ~0u);
        EXPECT_EQ(player.sendingEnabledGroups, ~0u);
        EXPECT_EQ(m_Manager->GetViewIDAllocator().GetBatchOwners(), std::vector<int32_t>(c.batches.size(), 1));
        m_Manager->Disconnect(0, true);
    }
    // Each case's server went away under a connected client.
    EXPECT_EQ(m_Log.Count("Sent initalization to player 1"), 0); // information is below debug level 0
}

TEST_F(ServerSession, NumbersPlayersInTurnAndAfterADisconnectFromOneAgain)
{
    const uint16_t port = StartServer();
    ReceivedPacket first, second;
    auto a = JoinedClient(port, first);
    auto b = JoinedClient(port, second);
    EXPECT_EQ(ReadInt32(&first.bytes[9]), 1);
    EXPECT_EQ(ReadInt32(&second.bytes[9]), 2);
    // The second player's batches follow the first's.
    EXPECT_EQ(second.bytes, SetPlayerIDBytes(0, 2, 50, {2, 3}));
    ASSERT_TRUE(PumpUntil([this] { return m_Manager->GetPlayerCount() == 2; }));

    Heard().clear();
    m_Manager->Disconnect(0, true);
    EXPECT_EQ(Heard(), (std::vector<HeardMessage>{{"OnDisconnectedFromServer", 19}}));
    EXPECT_EQ(m_Manager->GetPlayerCount(), 0);
    EXPECT_EQ(m_Manager->GetPeerType(), kNetworkDisconnected);

    const uint16_t again = StartServer();
    ReceivedPacket third;
    auto c = JoinedClient(again, third);
    EXPECT_EQ(ReadInt32(&third.bytes[9]), 1);
}

TEST_F(ServerSession, TwoClientsLostInOneFrameAreEachAnnounced)
{
    const uint16_t port = StartServer();
    ReceivedPacket reply;
    auto a = JoinedClient(port, reply);
    auto b = JoinedClient(port, reply);
    ASSERT_TRUE(PumpUntil([this] { return m_Manager->GetPlayerCount() == 2; }));
    Heard().clear();

    a->Close();
    b->Close();
    // Both notices are queued at the engine's peer before its next frame takes them.
    const uint64_t deadline = netkit::GetTimeMS() + 5000;
    while (m_Manager->GetPeer()->NumberOfConnections() > 0 && netkit::GetTimeMS() < deadline)
        netkit::SleepMilliseconds(1);
    m_Manager->NetworkUpdate();
    EXPECT_EQ(Heard(), (std::vector<HeardMessage>{{"OnPlayerDisconnected", 1}, {"OnPlayerDisconnected", 2}}));
    EXPECT_EQ(m_Manager->GetPlayerCount(), 0);
}

TEST_F(ServerSession, AClientOfAnotherProtocolVersionIsRefusedAndClosed)
{
    const uint16_t port = StartServer();
    auto client = Client();
    ASSERT_TRUE(client->ConnectTo(port));
    ASSERT_TRUE(client->Send(ClientInitBytes(2), client->Remote()));
    ReceivedPacket notice;
    ASSERT_TRUE(client->WaitFor(19, notice));
    EXPECT_EQ(m_Log.CountErrors("speaks network protocol version 2"), 1);
    EXPECT_EQ(CountHeard("OnPlayerConnected"), 0);
    EXPECT_EQ(m_Manager->GetPlayerCount(), 0);
    for (uint8_t identifier : client->Skipped())
        EXPECT_NE(identifier, 129);

    // The refused client took no player ID.
    ReceivedPacket reply;
    auto next = JoinedClient(port, reply);
    EXPECT_EQ(ReadInt32(&reply.bytes[9]), 1);
}

TEST_F(ServerSession, AClientInitializesOnceAndAShortInitializationIsDropped)
{
    m_Manager->SetDebugLevel(2);
    const uint16_t port = StartServer();
    ReceivedPacket reply;
    auto client = JoinedClient(port, reply);
    ASSERT_TRUE(client->Send(ClientInitBytes(1), client->Remote()));
    auto other = Client();
    ASSERT_TRUE(other->ConnectTo(port));
    ASSERT_TRUE(other->Send({131, 0, 0}, other->Remote()));
    ASSERT_TRUE(PumpUntil([this] { return m_Log.Count("shorter than its layout") > 0; }));
    PumpFor(100);
    EXPECT_EQ(m_Log.CountErrors("Ignored a repeated client initialization"), 1);
    EXPECT_EQ(m_Manager->GetPlayerCount(), 1);
    EXPECT_EQ(m_Manager->GetViewIDAllocator().GetBatchOwners(), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(CountHeard("OnPlayerConnected"), 1);
    EXPECT_EQ(m_Log.CountLogs("Network protocol version 1 connected"), 1);
    EXPECT_EQ(m_Log.CountLogs("Allocated 2 batches of size 50 for player 1"), 1);
    EXPECT_EQ(m_Log.CountLogs("Sent initalization to player 1"), 1);
}

TEST_F(ServerSession, InitializationIndicesAreReusedLowestFirst)
{
    RecordingView view;
    m_Manager->AddToAllViews(view);
    const uint16_t port = StartServer();
    ReceivedPacket reply;
    auto a = JoinedClient(port, reply);
    auto b = JoinedClient(port, reply);
    ASSERT_TRUE(PumpUntil([this] { return m_Manager->GetPlayerCount() == 2; }));
    // New indices are only put in scope.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"scope 0 in", "scope 1 in"}));

    a->Close();
    ASSERT_TRUE(PumpUntil([this] { return m_Manager->GetPlayerCount() == 1; }));
    view.calls.clear();
    auto c = JoinedClient(port, reply);
    ASSERT_TRUE(PumpUntil([this] { return m_Manager->GetPlayerCount() == 2; }));
    // A reused index owes every view's initial state again.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"initial 0 owed", "scope 0 in"}));
    EXPECT_EQ(m_Manager->GetPlayerList()[1].playerID, 3);
    EXPECT_EQ(m_Manager->GetPlayerList()[1].initIndex, 0);
    EXPECT_EQ(m_Manager->GetInitializationIndexCount(), 2);

    m_Manager->Disconnect(0, true);
    EXPECT_EQ(view.calls.back(), "reset");
    EXPECT_EQ(m_Manager->GetInitializationIndexCount(), 0);
}

TEST_F(ServerSession, AServerWithAPasswordRefusesAClientWithout)
{
    const uint16_t port = StartServer(4, "open sesame");
    EXPECT_TRUE(m_Manager->IsIncomingPasswordSet());
    auto client = Client();
    ASSERT_TRUE(client->Peer().Connect("127.0.0.1", port, nullptr, 0));
    ReceivedPacket refused;
    EXPECT_TRUE(client->WaitFor(23, refused));

    auto knowing = Client();
    EXPECT_TRUE(knowing->ConnectTo(port, "open sesame"));
    for (const auto& entry : m_Log.Entries())
        EXPECT_EQ(entry.second.find("sesame"), std::string::npos) << entry.second;
}

TEST_F(ServerSession, ARunningPeerCannotStartASecondServer)
{
    StartServer();
    EXPECT_FALSE(m_Manager->InitializeServer(4, 0, ""));
    EXPECT_EQ(m_Log.CountErrors("Cannot start a server while the network peer is running"), 1);
    m_Manager->Disconnect(0, true);
    EXPECT_FALSE(m_Manager->InitializeServer(0, 0, ""));
    EXPECT_FALSE(m_Manager->InitializeServer(4, 70000, ""));
    EXPECT_EQ(m_Log.CountErrors("Failed to start a server"), 2);
    EXPECT_EQ(m_Manager->GetPeerType(), kNetworkDisconnected);
}

TEST_F(ServerSession, AHandlerThatStopsTheMessageQueueStopsItAfterItsPacket)
{
    const uint16_t port = StartServer();
    auto client = Client();
    ASSERT_TRUE(client->ConnectTo(port));
    SetHeardHook([this](const HeardMessage& message)
                 {
                     if (message.name == "OnPlayerConnected") m_Manager->SetMessageQueueRunning(false);
                 });
    ASSERT_TRUE(client->Send(ClientInitBytes(1), client->Remote()));
    ASSERT_TRUE(client->Send({200}, client->Remote()));
    netkit::SleepMilliseconds(200); // both are queued at the engine's peer
    ASSERT_TRUE(PumpUntil([] { return CountHeard("OnPlayerConnected") > 0; }));
    PumpFor(50);
    EXPECT_EQ(m_Log.Count("Unhandled message 200"), 0);

    m_Manager->SetMessageQueueRunning(true);
    EXPECT_TRUE(PumpUntil([this] { return m_Log.Count("Unhandled message 200") > 0; }));
}
