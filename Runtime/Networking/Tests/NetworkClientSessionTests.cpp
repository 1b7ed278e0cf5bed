// The engine as a client on 127.0.0.1, against a scripted server (and a scripted proxy).
#include <gtest/gtest.h>

#include <memory>

#include "Kits/NetKit/BitStream.h"
#include "Kits/NetKit/Peer.h"
#include "Runtime/Networking/Tests/NetworkTestSupport.h"
#include "Runtime/Networking/Tests/ScriptedPeer.h"

using namespace network_test;

namespace
{
class ClientSession : public NetworkManagerFixture
{
protected:
    std::unique_ptr<ScriptedPeer> Server(uint32_t connections = 4)
    {
        auto server = std::make_unique<ScriptedPeer>(connections);
        server->SetPump([this] { m_Manager->NetworkUpdate(); });
        return server;
    }

    // The engine connects; the server waits for its 131.
    bool Reach(ScriptedPeer& server, ReceivedPacket& init, const std::string& password = std::string())
    {
        if (m_Manager->Connect("127.0.0.1", server.Port(), password) != kNetworkConnectStarted) return false;
        return server.WaitFor(131, init);
    }
};
} // namespace

TEST_F(ClientSession, ConnectsIntroducesItselfAndTakesItsPlayerIDAndBatches)
{
    auto server = Server();
    ReceivedPacket init;
    ASSERT_TRUE(Reach(*server, init));
    EXPECT_EQ(init.bytes, ClientInitBytes(1));
    EXPECT_TRUE(m_Manager->IsClientConnecting());
    EXPECT_EQ(m_Manager->GetPeerType(), kNetworkDisconnected); // no player ID yet
    EXPECT_EQ(m_Manager->GetServerAddress(), server->Address());

    ASSERT_TRUE(server->Send(SetPlayerIDBytes(0, 7, 50, {4, 5}), server->Remote()));
    ASSERT_TRUE(PumpUntil([] { return CountHeard("OnConnectedToServer") > 0; }));
    PumpFor(50);
    EXPECT_EQ(Heard(), (std::vector<HeardMessage>{{"OnConnectedToServer", kNoArgument}}));
    EXPECT_TRUE(m_Manager->IsClient());
    EXPECT_EQ(m_Manager->GetPlayerID(), 7);
    EXPECT_EQ(m_Manager->GetSendingEnabledGroups(), ~0u);
    ASSERT_EQ(m_Manager->GetPlayerCount(), 1);
    const NetworkPlayerRecord server0 = m_Manager->GetPlayerList()[0];
    EXPECT_EQ(server0.playerID, 0);
    EXPECT_EQ(server0.address, server->Address());
    EXPECT_EQ(server0.initIndex, 0);
    EXPECT_EQ(server0.guid, "");
    EXPECT_EQ(server0.receivingEnabledGroups, ~0u);
    ViewIDBatchAllocator& allocator = m_Manager->GetViewIDAllocator();
    EXPECT_EQ(allocator.GetBatchSize(), 50);
    EXPECT_EQ(allocator.GetServerPlayer(), 0);
    EXPECT_EQ(allocator.GetOwnPlayer(), 7);
    EXPECT_EQ(allocator.GetOwnBatches(), (std::vector<int32_t>{4, 5}));
    const std::vector<std::pair<int32_t, int32_t>> ranges = {{200, 50}, {250, 50}};
    EXPECT_EQ(allocator.GetFreeRanges(), ranges);

    // The server shuts down.
    Heard().clear();
    server->Close();
    ASSERT_TRUE(PumpUntil([] { return CountHeard("OnDisconnectedFromServer") > 0; }));
    EXPECT_EQ(Heard(), (std::vector<HeardMessage>{{"OnDisconnectedFromServer", 19}}));
    EXPECT_EQ(m_Log.CountLogs("The server has disconnected from the client. Most likely the server has shut down."), 1);
    EXPECT_EQ(m_Manager->GetPeerType(), kNetworkDisconnected);
    EXPECT_EQ(m_Manager->GetPlayerCount(), 0);
}

TEST_F(ClientSession, ADisconnectBroadcastsOnlyWhileInASession)
{
    m_Manager->Disconnect(0, true);
    EXPECT_TRUE(Heard().empty());

    auto server = Server();
    ReceivedPacket init;
    ASSERT_TRUE(Reach(*server, init));
    ASSERT_TRUE(server->Send(SetPlayerIDBytes(0, 1, 50, {2, 3}), server->Remote()));
    ASSERT_TRUE(PumpUntil([] { return CountHeard("OnConnectedToServer") > 0; }));
    Heard().clear();
    m_Manager->Disconnect(0, true);
    EXPECT_EQ(Heard(), (std::vector<HeardMessage>{{"OnDisconnectedFromServer", 19}}));
    EXPECT_EQ(m_Manager->GetPlayerID(), -1);
    EXPECT_FALSE(m_Manager->GetServerAddress() == server->Address());
    Heard().clear();
    m_Manager->Disconnect(0, true);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(ClientSession, AnIncomingConnectionOnAClientIsClosed)
{
    auto server = Server();
    ReceivedPacket init;
    ASSERT_TRUE(Reach(*server, init));
    auto intruder = Server(1);
    ASSERT_TRUE(intruder->ConnectTo(m_Manager->GetLocalPort()));
    ReceivedPacket closed;
    ASSERT_TRUE(intruder->WaitFor(19, closed));
    EXPECT_EQ(m_Log.CountErrors("New incoming connection but not a server."), 1);
    EXPECT_EQ(m_Manager->GetPeer()->NumberOfConnections(), 1u);
}

TEST_F(ClientSession, MalformedPlayerIDMessagesAreDropped)
{
    auto server = Server();
    ReceivedPacket init;
    ASSERT_TRUE(Reach(*server, init));
    std::vector<uint8_t> lying = SetPlayerIDBytes(0, 1, 50, {});
    lying[20] = 200; // promises 200 batches that are not there
    std::vector<uint8_t> zeroBatch = SetPlayerIDBytes(0, 1, 0, {1});
    std::vector<uint8_t> farBatch = SetPlayerIDBytes(0, 1, 50, {(1 << 29) / 50});
    const std::vector<uint8_t> whole = SetPlayerIDBytes(0, 1, 50, {});
    const std::vector<std::vector<uint8_t>> messages = {
        {129}, {129, 0, 0, 0, 1, 0, 0}, std::vector<uint8_t>(whole.begin(), whole.end() - 1), lying, zeroBatch,
        farBatch};
    for (const auto& message : messages)
        ASSERT_TRUE(server->Send(message, server->Remote()));
    ASSERT_TRUE(PumpUntil([this] { return m_Log.Count("Dropped a player ID message") == 6; }));
    EXPECT_EQ(m_Log.Count("shorter than its layout"), 3);
    EXPECT_EQ(m_Log.Count("promises more batches than it holds"), 1);
    EXPECT_EQ(m_Log.Count("batch size is out of range"), 1);
    EXPECT_EQ(m_Log.Count("batch number is out of range"), 1);
    EXPECT_EQ(CountHeard("OnConnectedToServer"), 0);
    EXPECT_EQ(m_Manager->GetPeerType(), kNetworkDisconnected);
    EXPECT_EQ(m_Manager->GetPlayerCount(), 0);
}

TEST_F(ClientSession, APlayerIDFromAnotherSystemIsIgnored)
{
    auto server = Server();
    ReceivedPacket init;
    ASSERT_TRUE(Reach(*server, init));
    netkit::SystemAddress stranger;
    ASSERT_TRUE(stranger.FromString("127.0.0.1:9"));
    const std::vector<uint8_t> bytes = SetPlayerIDBytes(0, 9, 50, {0, 1});
    auto packet = netkit::Packet::Make(bytes.data(), bytes.size(), stranger, netkit::PeerGUID{42});
    m_Manager->ProcessPacket(*packet);
    EXPECT_EQ(m_Log.CountErrors("Ignored a player ID message from 127.0.0.1:9, which is not this client's server."), 1);
    EXPECT_EQ(CountHeard("OnConnectedToServer"), 0);
    EXPECT_EQ(m_Manager->GetPlayerID(), -1);
    EXPECT_EQ(m_Manager->GetPlayerCount(), 0);
}

TEST_F(ClientSession, AWrongPasswordFailsToConnect)
{
    auto server = Server();
    server->Peer().SetIncomingPassword("right", 5);
    ASSERT_EQ(m_Manager->Connect("127.0.0.1", server->Port(), "wrong"), kNetworkConnectStarted);
    ASSERT_TRUE(PumpUntil([] { return CountHeard("OnFailedToConnect") > 0; }));
    EXPECT_EQ(Heard(), (std::vector<HeardMessage>{{"OnFailedToConnect", 23}}));
    EXPECT_EQ(m_Log.CountErrors("The remote system is using a password and has refused our connection because we did "
                                "not set the correct password."),
              1);
}

TEST_F(ClientSession, AFailedAttemptAndABadRequest)
{
    // Nobody listens on the port of a peer just shut.
    uint16_t silentPort = 0;
    {
        ScriptedPeer gone(1);
        silentPort = gone.Port();
    }
    ASSERT_EQ(m_Manager->Connect("127.0.0.1", silentPort, ""), kNetworkConnectStarted);
    ASSERT_TRUE(PumpUntil([] { return CountHeard("OnFailedToConnect") > 0; }, 15000));
    EXPECT_EQ(Heard(), (std::vector<HeardMessage>{{"OnFailedToConnect", 15}}));
    EXPECT_EQ(m_Log.CountErrors("failed. Are you sure the server can be connected to?"), 1);

    EXPECT_EQ(m_Manager->Connect("127.0.0.1", 70000, ""), kNetworkConnectRefused);
    EXPECT_EQ(m_Log.CountErrors("Failed to connect. This is caused by an incorrect parameters"), 1);
}

namespace
{
// 132 as the proxy reads it, written here bit by bit after its layout.
std::vector<uint8_t> ProxyClientInitBytes(const netkit::SystemAddress& server, const std::string& password, bool nat)
{
    netkit::BitStream stream;
    stream.Write(uint8_t(132));
    stream.Write(int32_t(1));
    const uint8_t* word = reinterpret_cast<const uint8_t*>(&server.binaryAddress);
    for (int i = 0; i < 4; ++i)
        stream.Write(uint8_t(~word[i]));
    stream.Write(uint16_t(server.port));
    stream.WriteBit(!password.empty());
    if (!password.empty())
    {
        stream.Write(int32_t(password.size()));
        for (char c : password)
            stream.Write(uint8_t(c));
    }
    stream.WriteBit(nat);
    stream.Write(int32_t(1));
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
} // namespace

TEST_F(ClientSession, ThroughTheProxyTheClientNamesItsServerAndTalksToTheProxy)
{
    m_Manager->SetDebugLevel(2);
    auto proxy = Server();
    m_Manager->SetUseProxy(true);
    m_Manager->SetProxyAddress(proxy->Address());
    m_Manager->SetProxyPassword("");
    ASSERT_EQ(m_Manager->Connect("127.0.0.1", 7777, "secret"), kNetworkConnectStarted);
    ReceivedPacket init;
    ASSERT_TRUE(proxy->WaitFor(132, init));
    netkit::SystemAddress wanted;
    ASSERT_TRUE(wanted.FromString("127.0.0.1:7777"));
    EXPECT_EQ(init.bytes, ProxyClientInitBytes(wanted, "secret", false));
    EXPECT_EQ(m_Log.CountLogs("Sending init req. to 127.0.0.1:7777, relayed through proxy"), 1);

    ASSERT_TRUE(proxy->Send(SetPlayerIDBytes(0, 3, 50, {6, 7}), proxy->Remote()));
    ASSERT_TRUE(PumpUntil([] { return CountHeard("OnConnectedToServer") > 0; }));
    EXPECT_EQ(m_Manager->GetServerAddress(), proxy->Address());

    Heard().clear();
    const std::string proxyText = proxy->Address().ToString();
    proxy->Close();
    ASSERT_TRUE(PumpUntil([] { return CountHeard("OnDisconnectedFromServer") > 0; }));
    EXPECT_EQ(Heard(), (std::vector<HeardMessage>{{"OnDisconnectedFromServer", 19}}));
    EXPECT_EQ(m_Log.CountLogs("Lost connection to proxy server at " + proxyText), 1);
    EXPECT_EQ(m_Log.Count("The server has disconnected from the client."), 0);
    // The server password went to the proxy, never to the log.
    for (const auto& entry : m_Log.Entries())
        EXPECT_EQ(entry.second.find("secret"), std::string::npos) << entry.second;
}

TEST_F(ClientSession, WithoutAProxyAddressNothingIsContacted)
{
    m_Manager->SetUseProxy(true);
    EXPECT_EQ(m_Manager->Connect("127.0.0.1", 7777, ""), kNetworkConnectProxyUnreachable);
    EXPECT_EQ(m_Log.CountErrors("Cannot resolve proxy address, make sure you are connected to the internet before "
                                "connecting to a server."),
              1);
    EXPECT_EQ(m_Log.CountErrors("Failed to connect to proxy server at 0.0.0.0:10746"), 1);
    EXPECT_EQ(m_Manager->GetPeer()->NumberOfConnections(), 0u);
}
