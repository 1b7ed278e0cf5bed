// A server behind the proxy, against a loopback proxy: its relay port, clients that reach it
// relayed, and relayed messages that come from elsewhere or are cut short.
#include <gtest/gtest.h>

#include "Kits/NetKit/Peer.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/Tests/LoopbackProxy.h"
#include "Runtime/Networking/Tests/NetworkTestSupport.h"

using namespace network_test;

namespace
{
class ProxyRelay : public NetworkManagerFixture
{
protected:
    void SetUp() override
    {
        NetworkManagerFixture::SetUp();
        m_Manager->SetUseProxy(true);
        m_Manager->SetProxyAddress(m_Proxy.Address());
        m_Manager->SetDebugLevel(2);
    }
    bool Run(const std::function<bool()>& done)
    {
        return PumpUntil(done, 5000, [this] { m_Proxy.Pump(); });
    }
    // A server whose relay the proxy set up.
    void StartRelayedServer()
    {
        StartServer();
        ASSERT_TRUE(Run([] { return CountHeard("OnServerInitialized") > 0; }));
        Heard().clear();
    }
    void Deliver(const std::vector<uint8_t>& bytes, const netkit::SystemAddress& sender)
    {
        auto packet = netkit::Packet::Make(bytes.data(), bytes.size(), sender, netkit::PeerGUID{77});
        m_Manager->ProcessPacket(*packet);
    }
    // Message 135 from a client at 10.0.0.9:5555 (its address word inverted as it lies in memory).
    static std::vector<uint8_t> Relayed(const std::vector<uint8_t>& message)
    {
        const uint32_t word = ~netkit::SystemAddress(0x0900000a, 0).binaryAddress;
        std::vector<uint8_t> bytes = {135};
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(&word);
        bytes.insert(bytes.end(), raw, raw + 4);
        bytes.push_back(5555 >> 8);
        bytes.push_back(5555 & 0xff);
        bytes.insert(bytes.end(), message.begin(), message.end());
        return bytes;
    }

    LoopbackProxy m_Proxy;
};
} // namespace

TEST_F(ProxyRelay, TheProxysReplyGivesTheRelayPortAndAPortOfZeroKeepsIt)
{
    StartServer();
    ASSERT_TRUE(Run([] { return CountHeard("OnServerInitialized") > 0; }));
    EXPECT_EQ(Heard(), (std::vector<HeardMessage>{{"OnServerInitialized", -2}}));
    EXPECT_EQ(m_Manager->GetRelayPort(), 40123);
    EXPECT_EQ(m_Manager->GetPlayerPort(-2), 40123);
    EXPECT_EQ(m_Log.CountLogs("Proxy version 3"), 1);
    EXPECT_EQ(m_Log.CountLogs("Successfully initialized relay service from proxy server. Using port 40123."),
              1);

    Heard().clear();
    Deliver({136, 0, 0, 0, 4, 0, 0}, m_Proxy.Address());
    EXPECT_EQ(Heard(), (std::vector<HeardMessage>{{"OnServerInitialized", -1}}));
    EXPECT_EQ(m_Manager->GetRelayPort(), 40123);
    EXPECT_EQ(
        m_Log.CountLogs("Failed to initialize relay service from proxy server. No available ports reported."),
        1);

    // From anyone else, or cut short, a reply changes nothing.
    Heard().clear();
    Deliver({136, 0, 0, 0, 4, 0x10, 0}, netkit::SystemAddress(0x0100007f, 9));
    Deliver({136, 0, 0, 0, 4, 0x10}, m_Proxy.Address());
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(m_Manager->GetRelayPort(), 40123);
    EXPECT_EQ(m_Log.CountErrors("Ignored a proxy reply from 127.0.0.1:9"), 1);
    EXPECT_EQ(m_Log.CountErrors("Dropped a proxy reply from"), 1);
}

TEST_F(ProxyRelay, AProxiedClientJoinsAndLeavesThroughTheProxy)
{
    StartRelayedServer();
    ScriptedPeer client(1);
    client.SetPump(
        [this]
        {
            m_Manager->NetworkUpdate();
            m_Proxy.Pump();
        });
    ASSERT_TRUE(client.ConnectTo(m_Proxy.Address().port));
    // 132: the server's address and port, no password, no NAT.
    const netkit::SystemAddress server = m_Manager->GetInternalAddress();
    const uint32_t word = ~server.binaryAddress;
    std::vector<uint8_t> init = {132, 0, 0, 0, 1};
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&word);
    init.insert(init.end(), raw, raw + 4);
    init.push_back(uint8_t(server.port >> 8));
    init.push_back(uint8_t(server.port));
    // The password and NAT bits (both 0), then the int 1, two bits off the byte boundary.
    init.insert(init.end(), {0x00, 0x00, 0x00, 0x00, 0x40});
    ASSERT_TRUE(client.Send(init, client.Remote()));
    ReceivedPacket reply;
    ASSERT_TRUE(client.WaitFor(129, reply));
    EXPECT_EQ(reply.sender, m_Proxy.Address());
    EXPECT_EQ(reply.bytes, SetPlayerIDBytes(0, 1, 50, {0, 1}));
    ASSERT_EQ(m_Manager->GetPlayerCount(), 1);
    const NetworkPlayerRecord player = m_Manager->GetPlayerList()[0];
    EXPECT_EQ(player.address, client.Address());
    EXPECT_EQ(player.proxied, 1);
    EXPECT_EQ(m_Log.CountLogs("Registering new proxied client " + client.Address().ToString()), 1);
    EXPECT_EQ(Heard(), (std::vector<HeardMessage>{{"OnPlayerConnected", 1}}));
    // The proxy stays where it is.
    EXPECT_EQ(m_Manager->GetProxyAddress(), m_Proxy.Address());

    const std::string clientText = client.Address().ToString();
    client.Close();
    ASSERT_TRUE(Run([this] { return m_Manager->GetPlayerCount() == 0; }));
    EXPECT_EQ(Heard().back(), (HeardMessage{"OnPlayerDisconnected", 1}));
    EXPECT_EQ(
        m_Log.CountLogs("A proxied client has disconnected from this server. Player ID 1, IP " + clientText),
        1);
}

TEST_F(ProxyRelay, RelayedMessagesAreReadBehindTheirHeaderOnlyFromTheProxy)
{
    StartRelayedServer();
    const std::vector<uint8_t> stamp = {27, 0, 0, 0, 0, 0, 0, 0, 42};
    std::vector<uint8_t> stamped = stamp;
    stamped.push_back(99);
    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* error;
    } const cases[] = {
        {Relayed({99}), "Unhandled relayed message 99 from "},
        // Behind a timestamp prefix the identifier is byte 16.
        {Relayed(stamped), "Unhandled relayed message 99 from "},
        {Relayed({27}), "Dropped a relayed message from"},
        {Relayed(stamp), "Dropped a relayed message from"},
        {Relayed({}), "Dropped a relayed message from"},
        {{135, 1, 2}, "Dropped a relayed message from"},
        {Relayed({131, 0, 0}), "Dropped a relayed client initialization from 10.0.0.9:5555"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        m_Log.Clear();
        Deliver(c.bytes, m_Proxy.Address());
        EXPECT_EQ(m_Log.CountErrors(c.error), 1);
        EXPECT_EQ(m_Log.CountErrors(""), 1);
    }

    // From another system a relayed message is not read at all, and the proxy does not move.
    m_Log.Clear();
    const netkit::SystemAddress other(0x0100007f, 9);
    Deliver(Relayed({131, 0, 0, 0, 3, 0, 0, 0, 1}), other);
    EXPECT_EQ(m_Log.CountErrors("Ignored a relayed message from 127.0.0.1:9"), 1);
    EXPECT_EQ(m_Manager->GetPlayerCount(), 0);
    EXPECT_EQ(m_Manager->GetProxyAddress(), m_Proxy.Address());
    EXPECT_TRUE(Heard().empty());
}
