// The manager's update, dispatch and log, with packets made here or from scripted peers.
#include <gtest/gtest.h>

#include <memory>

#include "Kits/NetKit/BitStream.h"
#include "Kits/NetKit/Peer.h"
#include "Kits/NetKit/RPCFrame.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/PingTime.h"
#include "Runtime/Networking/Tests/NetworkTestSupport.h"
#include "Runtime/Networking/Tests/ScriptedPeer.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Settings/InputManager.h"

using namespace network_test;

namespace
{
netkit::SystemAddress LoopbackAddress(uint16_t port)
{
    netkit::SystemAddress address;
    address.FromString("127.0.0.1");
    address.port = port;
    return address;
}

class ManagerDispatch : public NetworkManagerFixture
{
protected:
    void Deliver(const std::vector<uint8_t>& bytes, const netkit::SystemAddress& sender = LoopbackAddress(4000))
    {
        auto packet = netkit::Packet::Make(bytes.data(), bytes.size(), sender, netkit::PeerGUID{77});
        m_Manager->ProcessPacket(*packet);
    }

    // A server with one joined scripted client.
    std::unique_ptr<ScriptedPeer> ServerWithPlayer()
    {
        auto client = JoinServer(StartServer());
        EXPECT_TRUE(PumpUntil([this] { return m_Manager->GetPlayerCount() == 1; }));
        return client;
    }
};

std::vector<uint8_t> Timestamped(uint8_t identifier)
{
    return {27, 0, 0, 0, 0, 0, 0, 5, 220, identifier};
}
} // namespace

TEST_F(ManagerDispatch, IsTheRegisteredGlobalManagerOfSlot13)
{
    EXPECT_STREQ(Object::GetClassNameForID(149), "NetworkManager");
    EXPECT_EQ(Object::GetBaseClassID(149), 6);
    const ClassRecord* record = Object::FindClassRecord(149);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(m_Manager->GetClassID(), 149);
    EXPECT_TRUE(m_Manager->BooleanClassQuery());
    EXPECT_EQ(GetNetworkManagerPtr(), m_Manager);
    // A new manager stands alone and idle.
    EXPECT_EQ(m_Manager->GetPeerType(), kNetworkDisconnected);
    EXPECT_EQ(m_Manager->GetPlayerID(), -1);
    EXPECT_TRUE(m_Manager->GetMessageQueueRunning());
    EXPECT_FALSE(m_Manager->IsClientConnecting());
    EXPECT_EQ(m_Manager->GetMinimumViewIDs(), 100);
    EXPECT_EQ(m_Manager->GetConnectionLimit(), 0);
    EXPECT_FALSE(m_Manager->GetUseProxy());
    EXPECT_EQ(m_Manager->GetProxyAddress(), netkit::SystemAddress(0, 10746));
    EXPECT_FALSE(m_Manager->GetPeer()->IsActive());
    EXPECT_EQ(m_Manager->GetLocalPort(), 0);
}

TEST_F(ManagerDispatch, ConnectionFailuresReachScriptsWithTheirCodes)
{
    struct Case
    {
        uint8_t identifier;
        const char* text;
        int broadcast; // 0: none
    };
    const Case cases[] = {
        {15, "The connection request to 127.0.0.1:4000 failed. Are you sure the server can be connected to?", 15},
        {16, "Failed to connect to 127.0.0.1:4000 because this system is already connected.", 16},
        {18, "The system we attempted to connect to is not accepting new connections.", 18},
        {21, "We preset an RSA public key which does not match what the system we connected to is using.", 21},
        {22, "We are banned from the system we attempted to connect to.", 22},
        {23, "The remote system is using a password and has refused our connection because we did not set the correct "
             "password.",
         23},
        {26, "A packet has been tampered with in transit.", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.identifier));
        Heard().clear();
        Deliver({c.identifier});
        EXPECT_EQ(m_Log.CountErrors(c.text), 1);
        const std::vector<HeardMessage> expected =
            c.broadcast != 0 ? std::vector<HeardMessage>{{"OnFailedToConnect", c.broadcast}} : std::vector<HeardMessage>{};
        EXPECT_EQ(Heard(), expected);
    }
    // The proxy's refusal names the proxy.
    Deliver({23}, m_Manager->GetProxyAddress());
    EXPECT_EQ(m_Log.CountErrors("The proxy server is using a password and has refused our connection because we did "
                                "not set it correctly."),
              1);
}

TEST_F(ManagerDispatch, TheTimestampPrefixIsLookedThroughOnlyWhenWhole)
{
    Deliver(Timestamped(28));
    EXPECT_EQ(m_Log.CountLogs("Received pong from 127.0.0.1:4000"), 1);
    Deliver(Timestamped(200));
    EXPECT_EQ(m_Log.CountErrors("Unhandled message 200 from 127.0.0.1:4000"), 1);
    Deliver({27, 1, 2, 3});
    EXPECT_EQ(m_Log.CountErrors("Unhandled message 27 from 127.0.0.1:4000"), 1);
    Deliver({1, 2, 3});
    EXPECT_EQ(m_Log.Entries().size(), 3u); // the kit's own message is ignored
}

TEST_F(ManagerDispatch, AnRPCForANameNoOneRegisteredLogsTheKitsReason)
{
    netkit::BitStream frame;
    netkit::BitStream parameters;
    parameters.Write(int32_t(5));
    ASSERT_TRUE(netkit::WriteRPCFrame(frame, "NobodyListens", &parameters, nullptr));
    Deliver(std::vector<uint8_t>(frame.GetData(), frame.GetData() + frame.GetNumberOfBytesUsed()));
    ASSERT_EQ(m_Log.Entries().size(), 1u);
    EXPECT_EQ(m_Log.Entries()[0].first, kLogTypeError);
    EXPECT_NE(m_Log.Entries()[0].second.find("NobodyListens"), std::string::npos);
}

TEST_F(ManagerDispatch, SessionMessagesGoOnlyToTheSideTheyAreFor)
{
    // A client's introduction reaches no one but a server.
    Deliver(ClientInitBytes(1));
    EXPECT_EQ(m_Log.CountErrors("Ignored a client initialization from 127.0.0.1:4000: this peer is not a server."), 1);
    StartServer();
    // A server takes no player ID from anyone.
    Deliver(SetPlayerIDBytes(0, 5, 50, {0, 1}));
    EXPECT_EQ(m_Log.CountErrors("Ignored a player ID message from 127.0.0.1:4000"), 1);
    EXPECT_TRUE(m_Manager->IsServer());
    EXPECT_EQ(m_Manager->GetPlayerID(), 0);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(ManagerDispatch, ANegativeDebugLevelSilencesTheGatedEntriesOnly)
{
    StartServer();
    struct Case
    {
        int debugLevel;
        int unhandled; // gated error
        int established; // information
        int pong; // always
        int failed; // error whatever the level
    };
    const Case cases[] = {{-1, 0, 0, 1, 1}, {0, 1, 0, 1, 1}, {1, 1, 1, 1, 1}, {2, 1, 1, 1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.debugLevel);
        NetworkLogCapture& log = m_Log;
        log.Clear();
        m_Manager->SetDebugLevel(c.debugLevel);
        Deliver({200});
        Deliver({17});
        Deliver({28});
        Deliver({18});
        EXPECT_EQ(log.CountErrors("Unhandled message 200"), c.unhandled);
        EXPECT_EQ(log.CountLogs("New connection established (127.0.0.1:4000)"), c.established);
        EXPECT_EQ(log.CountLogs("Received pong from"), c.pong);
        EXPECT_EQ(log.CountErrors("The system we attempted to connect to is not accepting new connections."),
                  c.failed);
    }
}

TEST(NetworkLogLevels, EachLevelWritesItsKindFromItsDebugLevel)
{
    struct Case
    {
        NetworkLogLevel level;
        int lowestDebugLevel; // the lowest that writes it
        int type;
    };
    const Case cases[] = {{kNetworkLogError, 0, kLogTypeError},
                          {kNetworkLogInfo, 1, kLogTypeLog},
                          {kNetworkLogFull, 2, kLogTypeLog},
                          {kNetworkLogAlways, -100, kLogTypeLog},
                          {kNetworkLogPlainError, -100, kLogTypeError}};
    for (const Case& c : cases)
        for (int debugLevel : {-100, -1, 0, 1, 2, 3})
        {
            SCOPED_TRACE(testing::Message() << int(c.level) << " at " << debugLevel);
            NetworkLogCapture log;
            WriteNetworkLog(debugLevel, c.level, "entry");
            const bool written = debugLevel >= c.lowestDebugLevel;
            ASSERT_EQ(log.Entries().size(), written ? 1u : 0u);
            if (written)
            {
                EXPECT_EQ(log.Entries()[0].first, c.type);
            }
        }
}

TEST_F(ManagerDispatch, StateRoundsFollowTheSendRateStrictly)
{
    auto client = ServerWithPlayer();
    RecordingView view;
    view.owner = client->Address();
    m_Manager->AddSynchronizedView(view);

    struct Case
    {
        float rate;
        double frameSeconds;
        std::vector<int> roundFrames;
    };
    const Case cases[] = {
        // 15 per second: a round needs more than 66.7 ms since the last, so every second 50 ms frame.
        {15.0f, 0.05, {0, 2, 4, 6}},
        {0.0f, 0.05, {}},
        {8.0f, 0.05, {0, 3, 6}},
        {30.0f, 0.05, {0, 1, 2, 3, 4, 5, 6, 7}},
        // A frame exactly one interval after the last round is not yet enough.
        {16.0f, 0.0625, {0, 2, 4, 6}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rate);
        m_Manager->SetSendRate(c.rate);
        // The next round may come at once.
        AdvanceClocks(10.0);
        std::vector<int> rounds;
        for (int frame = 0; frame < 8; ++frame)
        {
            view.sends.clear();
            m_Manager->NetworkUpdate();
            if (!view.sends.empty()) rounds.push_back(frame);
            AdvanceClocks(c.frameSeconds);
        }
        EXPECT_EQ(rounds, c.roundFrames);
    }
}

TEST_F(ManagerDispatch, AServerSendsEachViewToAllButItsOwnerAndOnlyWithPlayers)
{
    StartServer();
    RecordingView view, otherGroup, unsynchronized;
    view.owner = LoopbackAddress(1234);
    otherGroup.group = 32; // beyond the 32 group bits: never sent
    m_Manager->AddSynchronizedView(view);
    m_Manager->AddSynchronizedView(otherGroup);
    m_Manager->AddSynchronizedView(unsynchronized);
    m_Manager->AddNonSynchronizedView(unsynchronized); // moves it out of the synchronizing views
    for (int frame = 0; frame < 5; ++frame)
    {
        m_Manager->NetworkUpdate();
        AdvanceClocks(0.2);
    }
    EXPECT_TRUE(view.sends.empty()); // no players yet

    m_Manager->Disconnect(0, true);
    auto client = ServerWithPlayer();
    view.sends.clear();
    AdvanceClocks(1.0);
    m_Manager->NetworkUpdate();
    ASSERT_EQ(view.sends.size(), 1u);
    EXPECT_EQ(view.sends[0].first, view.owner);
    EXPECT_TRUE(view.sends[0].second);
    EXPECT_TRUE(otherGroup.sends.empty());
    EXPECT_TRUE(unsynchronized.sends.empty());
}

TEST_F(ManagerDispatch, AClientSendsOnlyItsOwnViewsToTheServer)
{
    ScriptedPeer server(4);
    server.SetPump([this] { m_Manager->NetworkUpdate(); });
    ASSERT_EQ(m_Manager->Connect("127.0.0.1", server.Port(), ""), kNetworkConnectStarted);
    ReceivedPacket init;
    ASSERT_TRUE(server.WaitFor(131, init));
    ASSERT_TRUE(server.Send(SetPlayerIDBytes(0, 1, 50, {2, 3}), server.Remote()));
    ASSERT_TRUE(PumpUntil([this] { return m_Manager->IsClient(); }));

    RecordingView mine, theirs;
    mine.owner = m_Manager->GetInternalAddress();
    theirs.owner = server.Address();
    m_Manager->AddSynchronizedView(mine);
    m_Manager->AddSynchronizedView(theirs);
    AdvanceClocks(1.0);
    m_Manager->NetworkUpdate();
    ASSERT_EQ(mine.sends.size(), 1u);
    EXPECT_EQ(mine.sends[0].first, server.Address());
    EXPECT_FALSE(mine.sends[0].second);
    EXPECT_TRUE(theirs.sends.empty());
}

TEST_F(ManagerDispatch, ANATConnectWithoutAnswerFailsAfterMoreThanFiveSeconds)
{
    // Nobody listens at the target's port.
    ASSERT_TRUE(m_Manager->BeginNATConnect(LoopbackAddress(9), ""));
    AdvanceClocks(5.0);
    m_Manager->NetworkUpdate();
    EXPECT_TRUE(m_Manager->IsNATConnectPending());
    EXPECT_TRUE(Heard().empty());
    AdvanceClocks(1.0);
    m_Manager->NetworkUpdate();
    m_Manager->NetworkUpdate();
    EXPECT_FALSE(m_Manager->IsNATConnectPending());
    EXPECT_EQ(Heard(), (std::vector<HeardMessage>{{"OnFailedToConnect", -5}}));
    EXPECT_EQ(m_Log.CountErrors("Unable to connect internally to NAT target(s), no response."), 1);
}

TEST_F(ManagerDispatch, ApplicationQuitEndsTheSessionOnlyWhenQuitting)
{
    StartServer();
    m_Manager->SetUseProxy(true);
    m_Manager->SetProxyAddress(LoopbackAddress(5000));
    m_Manager->NetworkOnApplicationQuit();
    EXPECT_TRUE(m_Manager->IsServer());

    m_Input->SetShouldQuit(true);
    m_Manager->NetworkOnApplicationQuit();
    EXPECT_EQ(Heard(), (std::vector<HeardMessage>{{"OnDisconnectedFromServer", 19}}));
    EXPECT_EQ(m_Manager->GetPeerType(), kNetworkDisconnected);
    EXPECT_FALSE(m_Manager->GetPeer()->IsActive());
    EXPECT_FALSE(m_Manager->IsIncomingPasswordSet());
    EXPECT_EQ(m_Manager->GetConnectionLimit(), 0);
    EXPECT_FALSE(m_Manager->GetUseProxy());
    EXPECT_EQ(m_Manager->GetProxyAddress(), netkit::SystemAddress(0, 10746));
    m_Input->SetShouldQuit(false);
}

TEST_F(ManagerDispatch, AServerReconnectsToALostFacilitatorAndIgnoresTheMasterServer)
{
    StartServer();
    ScriptedPeer facilitator(2);
    facilitator.SetPump([this] { m_Manager->NetworkUpdate(); });
    m_Manager->SetDebugLevel(1);
    m_Manager->SetFacilitatorAddress(facilitator.Address());
    ASSERT_TRUE(m_Manager->GetPeer()->Connect("127.0.0.1", facilitator.Port(), nullptr, 0));
    ReceivedPacket incoming;
    ASSERT_TRUE(facilitator.WaitFor(17, incoming));
    ASSERT_TRUE(PumpUntil([this] { return m_Log.Count("Connected to facilitator at") > 0; }));
    EXPECT_EQ(m_Log.CountLogs("Connected to facilitator at " + facilitator.Address().ToString() + "\n"), 1);

    facilitator.Peer().CloseConnection(facilitator.Remote(), true);
    ASSERT_TRUE(PumpUntil([this] { return m_Log.Count("Connection lost to NAT facilitator, reconnecting.\n") > 0; }));
    ASSERT_TRUE(facilitator.WaitFor(17, incoming));

    // The master server going away concerns the master server interface alone.
    m_Manager->SetMasterServerAddress(LoopbackAddress(23466));
    Deliver({20}, LoopbackAddress(23466));
    EXPECT_EQ(m_Log.Count("A client which was not in the connected player list disconnected."), 0);
    Deliver({20}, LoopbackAddress(23467));
    EXPECT_EQ(m_Log.CountErrors("A client which was not in the connected player list disconnected. ???"), 1);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(ManagerDispatch, ScriptsAskAboutPlayersByID)
{
    auto client = ServerWithPlayer();
    const netkit::SystemAddress address = client->Address();
    EXPECT_EQ(m_Manager->GetPlayerIPAddress(1), "127.0.0.1");
    EXPECT_EQ(m_Manager->GetPlayerPort(1), address.port);
    EXPECT_EQ(m_Manager->GetPlayerGUID(1), client->Peer().GetMyGUID().ToString());
    EXPECT_EQ(m_Manager->GetPlayerAddress(1), address);
    EXPECT_EQ(m_Manager->GetPlayerID(address), 1);
    EXPECT_TRUE(m_Manager->GetReceivingGroupEnabled(address, 31));
    EXPECT_FALSE(m_Manager->GetReceivingGroupEnabled(address, 32));
    EXPECT_TRUE(m_Manager->GetSendingGroupEnabled(address, 0));
    // Unknown players.
    EXPECT_EQ(m_Manager->GetPlayerIPAddress(9), "");
    EXPECT_EQ(m_Manager->GetPlayerPort(9), 0);
    EXPECT_EQ(m_Manager->GetPlayerGUID(9), "0");
    EXPECT_TRUE(m_Manager->GetPlayerAddress(9).IsUnassigned());
    EXPECT_EQ(m_Manager->GetPlayerID(LoopbackAddress(1)), -1);
    EXPECT_FALSE(m_Manager->GetReceivingGroupEnabled(LoopbackAddress(1), 0));
    m_Manager->SetDebugLevel(1);
    EXPECT_FALSE(m_Manager->GetSendingGroupEnabled(LoopbackAddress(1), 0));
    EXPECT_EQ(m_Log.CountLogs("NetworkPlayer instance not found for address 127.0.0.1:1, probably not connected"), 1);
    // This peer.
    EXPECT_EQ(m_Manager->GetLocalPort(), m_Manager->GetInternalAddress().port);
    EXPECT_EQ(m_Manager->GetLocalGUID(), m_Manager->GetPeer()->GetMyGUID().ToString());
    EXPECT_EQ(m_Manager->GetExternalIP(), "127.0.0.1");
    EXPECT_EQ(m_Manager->GetExternalPort(), m_Manager->GetLocalPort());
}

TEST_F(ManagerDispatch, APlayersViewIDBatchesStayWithinItsShareOfTheWire)
{
    // A connection limit of 4090 leaves each of 4091 players 2^29 / 50 / 4091 batches.
    ASSERT_TRUE(m_Manager->InitializeServer(4090, 0, ""));
    const int32_t share = (1 << 29) / 50 / 4091;
    EXPECT_EQ(m_Manager->GetViewIDBatchShare(), share);
    for (int32_t i = 0; i < share; ++i)
        ASSERT_EQ(m_Manager->AllocateViewIDBatch(3), i);
    EXPECT_EQ(m_Manager->AllocateViewIDBatch(3), -1);
    EXPECT_EQ(m_Log.CountErrors("Player 3 has used up its share of view IDs"), 1);
    EXPECT_EQ(m_Manager->AllocateViewIDBatch(4), share); // others keep theirs
}

TEST_F(ManagerDispatch, QueuedPingsRunFromTheUpdateAndTheRestAreReleasedAtCleanUp)
{
    PingTime* ping = new PingTime("127.0.0.1");
    m_Manager->GetPingQueue().Enqueue(ping);
    ASSERT_TRUE(PumpUntil([ping] { return ping->GetIsDone(); }));
    EXPECT_GE(ping->GetTime(), 0);
    m_Manager->GetPingQueue().Shutdown();
    EXPECT_EQ(ping->GetReferenceCount(), 1); // the queue's reference went with its thread

    PingTime* waiting = new PingTime("127.0.0.1");
    m_Manager->GetPingQueue().Enqueue(waiting);
    EXPECT_EQ(waiting->GetReferenceCount(), 2);
    m_Manager->CleanupBeforeDestroy();
    EXPECT_EQ(waiting->GetReferenceCount(), 1);
    EXPECT_FALSE(waiting->GetIsDone());
    ping->Release();
    waiting->Release();
}

TEST_F(ManagerDispatch, SessionMessagesAreReadBehindATimestampPrefix)
{
    StartServer();
    std::vector<uint8_t> bytes = {27, 0, 0, 0, 0, 0, 0, 1, 0};
    const std::vector<uint8_t> init = ClientInitBytes(1);
    bytes.insert(bytes.end(), init.begin(), init.end());
    Deliver(bytes);
    // The sender is not connected: it is registered, but its answer cannot go.
    EXPECT_EQ(Heard(), (std::vector<HeardMessage>{{"OnPlayerConnected", 1}}));
    EXPECT_EQ(m_Log.CountErrors("Failed to send initialization message to new client"), 1);
    EXPECT_EQ(m_Manager->GetPlayerID(LoopbackAddress(4000)), 1);
}
