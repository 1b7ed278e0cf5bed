// NAT punch-through from the network manager's side, against a loopback facilitator: the results
// it hears, the facilitator's refusals, the pong that answers a NAT connect, and the facilitator's
// move.
#include <gtest/gtest.h>

#include "Kits/NetKit/Peer.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/Tests/LoopbackFacilitator.h"
#include "Runtime/Networking/Tests/NetworkTestSupport.h"

using namespace network_test;

namespace
{
class NATPunchthrough : public NetworkManagerFixture
{
protected:
    void SetUp() override
    {
        NetworkManagerFixture::SetUp();
        m_Manager->SetFacilitatorAddress(m_Facilitator.Address());
    }
    bool Run(const std::function<bool()>& done)
    {
        return PumpUntil(done, 5000, [this] { m_Facilitator.Pump(); });
    }
    void Deliver(const std::vector<uint8_t>& bytes, const netkit::SystemAddress& sender, uint64_t guid = 77)
    {
        auto packet = netkit::Packet::Make(bytes.data(), bytes.size(), sender, netkit::PeerGUID{guid});
        m_Manager->ProcessPacket(*packet);
    }
    static std::vector<uint8_t> WithGUID(uint8_t identifier, uint64_t guid)
    {
        std::vector<uint8_t> bytes = {identifier};
        for (int shift = 56; shift >= 0; shift -= 8)
            bytes.push_back(uint8_t(guid >> shift));
        return bytes;
    }

    LoopbackFacilitator m_Facilitator;
};
} // namespace

TEST_F(NATPunchthrough, ResultsAreLoggedAndFailuresToldToScripts)
{
    ASSERT_EQ(m_Manager->ConnectByGUID(netkit::PeerGUID{99}, ""), kNetworkConnectStarted);
    m_Manager->SetDebugLevel(1);
    const netkit::SystemAddress target = m_Facilitator.Address();
    const std::string from = target.ToString();
    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* text;
        int errors;
        std::vector<HeardMessage> heard;
    } const cases[] = {
        {WithGUID(69, 1234),
         "NAT target 1234 not connected to NAT facilitator ",
         1,
         {{"OnFailedToConnect", 69}}},
        {WithGUID(71, 1234), "Connection to target 1234 lost\n", 1, {{"OnFailedToConnect", 71}}},
        {{73, 0x80},
         "Initiating NAT punchthrough attempt to target 77 failed\n",
         1,
         {{"OnFailedToConnect", 73}}},
        {{73, 0x00}, "Receiving NAT punchthrough attempt from target 77 failed\n", 1, {}},
        // No bit at all: the receiving side's failure, which scripts are not told of.
        {{73}, "Receiving NAT punchthrough attempt from target 77 failed\n", 1, {}},
        {{74, 0}, "Successfully accepted NAT punchthrough connection from ", 0, {}},
        {{69, 1, 2}, "Dropped NAT punch-through result 69", 1, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        m_Log.Clear();
        Heard().clear();
        Deliver(c.bytes, target);
        EXPECT_EQ(m_Log.Count(c.text), 1);
        EXPECT_EQ(m_Log.CountErrors(""), c.errors);
        EXPECT_EQ(Heard(), c.heard);
    }
}

TEST_F(NATPunchthrough, ResultsWithoutNATPunchthroughInUseAreIgnored)
{
    StartServer();
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{74, 1}, std::vector<uint8_t>{73, 0x80}})
    {
        m_Log.Clear();
        Deliver(bytes, m_Facilitator.Address());
        EXPECT_EQ(m_Log.CountErrors("Ignored NAT punch-through result"), 1);
    }
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(m_Manager->GetServerAddress(), netkit::kUnassignedSystemAddress);
}

TEST_F(NATPunchthrough, TheFacilitatorsRefusalsReachScripts)
{
    // A server the facilitator does not know.
    ASSERT_EQ(m_Manager->ConnectByGUID(netkit::PeerGUID{4242}, ""), kNetworkConnectStarted);
    ASSERT_TRUE(Run([] { return CountHeard("OnFailedToConnect") > 0; }));
    EXPECT_EQ(Heard(), (std::vector<HeardMessage>{{"OnFailedToConnect", 69}}));
    EXPECT_EQ(m_Log.CountErrors("NAT target 4242 not connected to NAT facilitator " +
                                m_Facilitator.Address().ToString() + "\n"),
              1);

    // One it knows but cannot reach; the request goes out again on the same connection.
    ScriptedPeer server(2);
    ASSERT_TRUE(server.ConnectTo(m_Facilitator.Address().port));
    ASSERT_TRUE(Run([&] { return m_Facilitator.Knows(server.Peer().GetMyGUID()); }));
    m_Facilitator.targetUnreachable = true;
    Heard().clear();
    ASSERT_EQ(m_Manager->ConnectByGUID(server.Peer().GetMyGUID(), ""), kNetworkConnectStarted);
    ASSERT_TRUE(Run([] { return CountHeard("OnFailedToConnect") > 0; }));
    EXPECT_EQ(Heard(), (std::vector<HeardMessage>{{"OnFailedToConnect", 71}}));
    EXPECT_EQ(m_Facilitator.requests, 2);
}

TEST_F(NATPunchthrough, WithoutAFacilitatorHostAConnectByIdentifierFailsAtOnce)
{
    m_Manager->SetFacilitatorAddress(netkit::SystemAddress(0, 50005));
    EXPECT_EQ(m_Manager->ConnectByGUID(netkit::PeerGUID{5}, ""), kNetworkConnectRefused);
    EXPECT_EQ(m_Log.CountErrors("Cannot resolve facilitator address"), 1);
    EXPECT_FALSE(m_Manager->GetUseNAT());
}

TEST_F(NATPunchthrough, OnlyTheNATTargetsPongLeadsToTheConnection)
{
    ScriptedPeer target(2);
    target.SetPump([this] { m_Manager->NetworkUpdate(); });
    ASSERT_TRUE(m_Manager->BeginNATConnect(target.Address(), ""));
    // Someone else's pong changes nothing.
    Deliver({28, 0, 0, 0, 0, 0, 0, 0, 1}, m_Facilitator.Address());
    EXPECT_TRUE(m_Manager->IsNATConnectPending());
    ReceivedPacket incoming;
    ASSERT_TRUE(target.WaitFor(17, incoming));
    EXPECT_FALSE(m_Manager->IsNATConnectPending());
    EXPECT_EQ(m_Log.CountLogs("Received pong from " + target.Address().ToString()), 1);
    // The client introduces itself to the server it reached.
    ASSERT_TRUE(target.WaitFor(131, incoming));
}

TEST_F(NATPunchthrough, AMovedFacilitatorIsConnectedOnlyWhenTheOldOneWas)
{
    StartServer();
    m_Manager->InitializeServer(4, 0, ""); // runs already: refused, nothing changes
    m_Manager->Disconnect(0, true);
    m_Manager->SetDebugLevel(1);
    ASSERT_TRUE(m_Manager->InitializeServer(4, 0, "", true));
    ASSERT_TRUE(Run([this] { return m_Log.CountLogs("Connected to facilitator at ") == 1; }));
    EXPECT_TRUE(m_Facilitator.Knows(m_Manager->GetPeer()->GetMyGUID()));
    EXPECT_TRUE(m_Manager->GetUseNAT());

    LoopbackFacilitator moved;
    m_Manager->ChangeFacilitator(moved.Address());
    EXPECT_EQ(m_Manager->GetPreviousFacilitatorAddress(), m_Facilitator.Address());
    EXPECT_EQ(m_Manager->GetFacilitatorAddress(), moved.Address());
    ASSERT_TRUE(PumpUntil([&] { return moved.Knows(m_Manager->GetPeer()->GetMyGUID()); }, 5000,
                          [&]
                          {
                              m_Facilitator.Pump();
                              moved.Pump();
                          }));
    ASSERT_TRUE(Run([this] { return !m_Facilitator.Knows(m_Manager->GetPeer()->GetMyGUID()); }));
    // The old facilitator's closing is no client leaving.
    EXPECT_EQ(m_Log.CountLogs("Connected to facilitator at " + moved.Address().ToString()), 1);
    EXPECT_EQ(m_Log.CountErrors(""), 1); // the refused second start
    EXPECT_EQ(m_Log.Count("A client"), 0);

    // Without a connection to the facilitator there is none to move.
    m_Manager->Disconnect(0, true);
    LoopbackFacilitator third;
    m_Manager->ChangeFacilitator(third.Address());
    PumpFor(300, [&] { third.Pump(); });
    EXPECT_FALSE(third.Knows(m_Manager->GetPeer()->GetMyGUID()));
}
