#include <gtest/gtest.h>

#include <sys/socket.h>

#include "Kits/NetKit/Peer.h"
#include "Runtime/Networking/MasterServerInterface.h"
#include "Runtime/Networking/MasterServerPackets.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/Tests/LoopbackFacilitator.h"
#include "Runtime/Networking/Tests/LoopbackMasterServer.h"
#include "Runtime/Networking/Tests/NetworkTestSupport.h"
#include "Runtime/Networking/Tests/SocketDoubles.h"
#include "Runtime/Objects/GameObjectUtility.h"

using namespace network_test;
using namespace networking_test;

namespace
{
class MasterServerFixture : public NetworkManagerFixture
{
protected:
    void SetUp() override
    {
        NetworkManagerFixture::SetUp();
        ScriptedSockets::Current() = &m_Sockets;
        m_Sockets.interfaces = &m_Interfaces;
        m_Installed = std::make_unique<ScopedSocketCalls>(m_Calls);
        m_Interface = static_cast<MasterServerInterface*>(
            Object::Produce(MasterServerInterface::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Interface, nullptr);
        SetGlobalManagerSlot(kMasterServerInterface, m_Interface);
        m_Interface->SetMasterServerAddress(m_Master.Address());
        // Registrations are throttled against the last one, at time 0 to start with.
        AdvanceClocks(3);
    }
    void TearDown() override
    {
        Object::DeleteObjectNow(m_Interface);
        SetGlobalManagerSlot(kMasterServerInterface, nullptr);
        m_Installed.reset();
        ScriptedSockets::Current() = nullptr;
        NetworkManagerFixture::TearDown();
    }
    bool Run(const std::function<bool()>& done)
    {
        return PumpUntil(done, 5000,
                         [this]
                         {
                             m_Interface->NetworkUpdate();
                             m_Master.Pump();
                         });
    }
    void Settle(uint32_t milliseconds = 300)
    {
        PumpFor(milliseconds,
                [this]
                {
                    m_Interface->NetworkUpdate();
                    m_Master.Pump();
                });
    }
    // A running server registered under "Arena", its identifier received.
    void RegisterServer(const std::string& name = "Duel")
    {
        StartServer(8);
        m_Interface->RegisterHost("Arena", name, "no bots");
        ASSERT_TRUE(Run([this] { return m_Interface->GetHostIdentifier() != -1; }));
    }

    FakeInterfaceList m_Interfaces{{{"eth0", true, true, AF_INET, "10.1.2.3"},
                                    {"eth1", true, true, AF_INET, "192.168.7.8"}}};
    ScriptedSockets m_Sockets;
    SocketCalls m_Calls = m_Sockets.Calls();
    std::unique_ptr<ScopedSocketCalls> m_Installed;
    LoopbackMasterServer m_Master;
    MasterServerInterface* m_Interface = nullptr;
};

std::unique_ptr<netkit::Packet> Bytes(std::vector<uint8_t> bytes, const netkit::SystemAddress& sender)
{
    return netkit::Packet::Make(bytes.data(), bytes.size(), sender, netkit::PeerGUID());
}
} // namespace

TEST_F(MasterServerFixture, ARegisteredServerIsFoundByAQueryWithItsCells)
{
    RegisterServer();
    EXPECT_EQ(CountHeard("OnMasterServerEvent"), 1); // 3: registered
    EXPECT_TRUE(m_Interface->IsRegistered());

    m_Interface->QueryHostList("Arena");
    EXPECT_TRUE(m_Interface->IsQueryPending());
    ASSERT_TRUE(Run([this] { return !m_Interface->GetHostList().empty(); }));
    const HostData& host = m_Interface->GetHostList()[0];
    EXPECT_EQ(host.gameType, "Arena");
    EXPECT_EQ(host.gameName, "Duel");
    EXPECT_EQ(host.natAssisted, 0);
    EXPECT_EQ(host.connectedPlayers, 1); // the host itself
    EXPECT_EQ(host.playerLimit, 9);
    EXPECT_EQ(host.ipAddresses, (std::vector<std::string>{"10.1.2.3", "192.168.7.8"}));
    EXPECT_EQ(host.port, int(m_Manager->GetInternalAddress().port));
    EXPECT_FALSE(host.passwordProtected);
    EXPECT_EQ(host.comment, "no bots");
    EXPECT_EQ(host.hostLabel, std::to_string(m_Manager->GetPeer()->GetMyGUID().g));
    EXPECT_EQ(Heard().back(), (HeardMessage{"OnMasterServerEvent", 4}));
    EXPECT_EQ(m_Log.CountErrors(""), 0);
}

TEST_F(MasterServerFixture, RegistrationRefusalsTellScripts)
{
    struct Case
    {
        bool running;
        const char* type;
        const char* name;
        const char* error;
        int event;
    } cases[] = {
        {true, "", "Duel", "Empty game type given during host registration, aborting", 0},
        {true, "Arena", "", "Empty game name given during host registration, aborting", 1},
        {false, "Arena", "Duel", "It's not possible to register a host until it is running.", 2},
    };
    for (const Case& c : cases)
    {
        if (c.running && !m_Manager->GetPeer()->IsActive()) StartServer(8);
        else m_Manager->Disconnect(0, true);
        Heard().clear();
        m_Log.Clear();
        m_Interface->RegisterHost(c.type, c.name, "");
        EXPECT_EQ(m_Log.CountErrors(c.error), 1) << c.error;
        ASSERT_EQ(Heard().size(), 1u) << c.error;
        EXPECT_EQ(Heard()[0], (HeardMessage{"OnMasterServerEvent", c.event}));
        EXPECT_FALSE(m_Interface->IsRegistered());
    }
}

TEST_F(MasterServerFixture, RegistrationWithinTwoSecondsIsIgnoredSilently)
{
    RegisterServer();
    Settle();
    const int updates = m_Master.updatesReceived;
    m_Log.Clear();
    AdvanceClocks(1);
    m_Interface->RegisterHost("Arena", "Other", "");
    Settle();
    EXPECT_EQ(m_Master.updatesReceived, updates);
    EXPECT_TRUE(m_Log.Entries().empty());
    AdvanceClocks(2);
    m_Interface->RegisterHost("Arena", "Other", "");
    EXPECT_TRUE(Run([&] { return m_Master.updatesReceived == updates + 1; }));
}

TEST_F(MasterServerFixture, PeriodicUpdatesOnlyWhenChangedAndForNamesOfTwoCharacters)
{
    RegisterServer();
    Settle();
    int updates = m_Master.updatesReceived;
    const uint32_t last = m_Interface->GetLastHostUpdateTime();
    AdvanceClocks(11); // beyond the 10-second rate; nothing changed
    Settle();
    EXPECT_EQ(m_Master.updatesReceived, updates);
    EXPECT_EQ(m_Interface->GetLastHostUpdateTime(), last);

    m_Manager->SetIncomingPassword("secret");
    AdvanceClocks(11);
    ASSERT_TRUE(Run([&] { return m_Master.updatesReceived == updates + 1; }));
    EXPECT_EQ(m_Interface->GetHostCell(4).number, 1.0);

    m_Interface->UnregisterHost();
    AdvanceClocks(3);
    m_Interface->RegisterHost("Arena", "D", "");
    ASSERT_TRUE(Run([&] { return m_Master.updatesReceived == updates + 2; }));
    updates = m_Master.updatesReceived;
    m_Manager->SetIncomingPassword("");
    AdvanceClocks(11);
    Settle();
    EXPECT_EQ(m_Master.updatesReceived, updates);
}

TEST_F(MasterServerFixture, PlayerCellsCountTheHostUnlessDedicated)
{
    StartServer(8);
    std::vector<std::unique_ptr<ScriptedPeer>> players;
    for (int i = 0; i < 3; ++i) players.push_back(JoinServer(m_Manager->GetInternalAddress().port));
    ASSERT_EQ(m_Manager->GetPlayerCount(), 3);
    struct Case
    {
        bool dedicated;
        double connected, limit;
    } cases[] = {{false, 4, 9}, {true, 3, 8}};
    for (const Case& c : cases)
    {
        m_Interface->SetDedicatedServer(c.dedicated);
        AdvanceClocks(3);
        m_Interface->RegisterHost("Arena", "Duel", "");
        ASSERT_TRUE(Run([this] { return m_Interface->IsRegistered(); }));
        EXPECT_EQ(m_Interface->GetHostCell(2).number, c.connected);
        EXPECT_EQ(m_Interface->GetHostCell(3).number, c.limit);
        m_Interface->UnregisterHost();
    }
}

TEST_F(MasterServerFixture, ASecondQueryWhileWaitingOnlyRenewsTheQueryTime)
{
    m_Interface->QueryHostList("Arena");
    ASSERT_TRUE(m_Interface->IsQueryPending());
    const uint32_t first = m_Interface->GetLastQueryTime();
    AdvanceClocks(4);
    m_Interface->QueryHostList("Other");
    EXPECT_EQ(m_Interface->GetLastQueryTime(), first + 4);
    ASSERT_TRUE(Run([this] { return m_Master.queriesReceived == 1; }));
    Settle();
    EXPECT_EQ(m_Master.queriesReceived, 1);
    EXPECT_EQ(m_Log.CountErrors("Unkown game type"), 1); // the table of the first query does not exist
}

TEST_F(MasterServerFixture, MasterServerMessagesAndRedirects)
{
    const netkit::SystemAddress master = m_Interface->GetMasterServerAddress();
    netkit::SystemAddress stranger;
    stranger.FromString("127.0.0.1:4000");
    netkit::SystemAddress elsewhere, facilitator;
    elsewhere.FromString("127.0.0.1:4001");
    facilitator.FromString("127.0.0.1:4002");
    std::vector<uint8_t> redirect;
    WriteMasterServerRedirect(redirect, elsewhere, facilitator);

    m_Interface->ProcessPacket(*Bytes(redirect, stranger));
    EXPECT_EQ(m_Interface->GetMasterServerAddress(), master);

    m_Interface->ProcessPacket(*Bytes({202, 0, 0, 0, 0}, master));
    EXPECT_EQ(m_Log.Count("Message from master server"), 0);
    m_Interface->ProcessPacket(*Bytes({202, 0, 0, 0, 2, 'h', 'i'}, master));
    EXPECT_EQ(m_Log.CountLogs("Message from master server: hi"), 1);
    m_Interface->ProcessPacket(*Bytes({202, 0, 0, 0, 9, 'h', 'i'}, master));
    EXPECT_EQ(m_Log.CountLogs("Message from master server"), 1);

    m_Interface->ProcessPacket(*Bytes({200, 0, 0, 1, 2}, master));
    EXPECT_EQ(m_Interface->GetHostIdentifier(), 258);
    EXPECT_EQ(Heard().back(), (HeardMessage{"OnMasterServerEvent", 3}));

    m_Interface->ProcessPacket(*Bytes(redirect, master));
    EXPECT_EQ(m_Interface->GetMasterServerAddress(), elsewhere);
    // The facilitator moved with it; the manager keeps the old master server to ignore its closing.
    EXPECT_EQ(m_Manager->GetFacilitatorAddress(), facilitator);
    EXPECT_EQ(m_Manager->GetMasterServerAddress(), master);
}

TEST_F(MasterServerFixture, AClientFindsARegisteredNATServerAndPunchesThroughToIt)
{
    LoopbackFacilitator facilitator;
    // The client's own manager, made before the registration: a new manager disconnects, which
    // unregisters the host.
    auto* client = static_cast<NetworkManager*>(
        Object::Produce(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(client, nullptr);
    client->SetBindAddress("127.0.0.1");
    client->SetFacilitatorAddress(facilitator.Address());
    m_Manager->SetFacilitatorAddress(facilitator.Address());
    const auto everything = [&]
    {
        m_Interface->NetworkUpdate();
        m_Master.Pump();
        facilitator.Pump();
        client->NetworkUpdate();
    };
    const auto run = [&](const std::function<bool()>& done) { return PumpUntil(done, 5000, everything); };

    ASSERT_TRUE(m_Manager->InitializeServer(8, 0, "", true));
    const netkit::PeerGUID server = m_Manager->GetPeer()->GetMyGUID();
    ASSERT_TRUE(run([&] { return facilitator.Knows(server); }));
    m_Interface->RegisterHost("Arena", "Duel", "punch");
    ASSERT_TRUE(run([this] { return m_Interface->GetHostIdentifier() != -1; }));

    m_Interface->QueryHostList("Arena");
    ASSERT_TRUE(run([this] { return !m_Interface->GetHostList().empty(); }));
    const HostData host = m_Interface->GetHostList()[0];
    EXPECT_EQ(host.natAssisted, 1);
    EXPECT_EQ(host.gameName, "Duel");
    EXPECT_EQ(host.comment, "punch");
    netkit::PeerGUID target;
    ASSERT_TRUE(target.FromString(host.hostLabel.c_str()));
    EXPECT_EQ(target, server);

    m_Manager->SetDebugLevel(1);
    client->SetDebugLevel(1);
    Heard().clear();
    ASSERT_EQ(client->ConnectByGUID(target, ""), kNetworkConnectStarted);
    ASSERT_TRUE(run([&] { return client->IsClient(); }));
    EXPECT_EQ(facilitator.requests, 1);
    const netkit::SystemAddress serverAddress = m_Manager->GetInternalAddress();
    EXPECT_EQ(client->GetServerAddress(), serverAddress);
    EXPECT_EQ(m_Log.CountLogs("Doing NAT punch through to " + server.ToString() + " using " +
                              facilitator.Address().ToString() + "\n"),
              1);
    EXPECT_EQ(m_Log.CountLogs("Successfully performed NAT punchthrough to " + serverAddress.ToString() + "\n"), 1);
    EXPECT_EQ(m_Log.CountLogs("Successfully accepted NAT punchthrough connection from "), 1);
    ASSERT_TRUE(run([this] { return m_Manager->GetPlayerCount() == 1; }));
    EXPECT_EQ(CountHeard("OnPlayerConnected"), 1);
    EXPECT_EQ(CountHeard("OnConnectedToServer"), 1);
    EXPECT_EQ(CountHeard("OnFailedToConnect"), 0);

    // The facilitator going away ends neither session: the server reconnects, the client keeps its
    // server.
    facilitator.Peer().Shutdown(200);
    ASSERT_TRUE(run([this] { return m_Log.CountLogs("Connection lost to NAT facilitator, reconnecting.\n") == 1; }));
    PumpFor(300, everything);
    EXPECT_TRUE(client->IsClient());
    EXPECT_EQ(client->GetPlayerCount(), 1);
    EXPECT_EQ(CountHeard("OnDisconnectedFromServer"), 0);
    Object::DeleteObjectNow(client);
}
