// State messages 127 and 128 as the network manager receives them: the timestamp prefix, the view
// they name and the checks of their sender, before the view unpacks them.
#include <gtest/gtest.h>

#include "Kits/NetKit/Packet.h"
#include "Runtime/Networking/Tests/NetworkScriptWorld.h"

using namespace network_test;

namespace
{
const netkit::SystemAddress kServer(0x0100007fu, 4000);
const netkit::SystemAddress kStranger(0x0100007fu, 4001);

WireBits StateMessage(const uint64_t* milliseconds, uint8_t message, uint32_t view)
{
    WireBits bits;
    if (milliseconds != nullptr)
    {
        bits.Byte(27);
        for (int shift = 56; shift >= 0; shift -= 8)
            bits.Byte(uint8_t(*milliseconds >> shift));
    }
    bits.Byte(message);
    bits.AllocatedID(view);
    bits.Int32(0x01020304); // the view's state
    return bits;
}

class StateReceipt : public NetworkManagerFixture
{
protected:
    void SetUp() override
    {
        NetworkManagerFixture::SetUp();
        m_View.viewID = NetworkViewID(0, 30, kAllocatedViewID);
        m_Manager->AddNonSynchronizedView(m_View);
    }

    // The engine as a client of kServer, without a network: the kit's events handed to it.
    void BecomeClient()
    {
        Deliver({14}, kServer);
        Deliver(SetPlayerIDBytes(0, 7, 50, {4}), kServer);
        ASSERT_TRUE(m_Manager->IsClient());
        m_Log.Clear();
    }

    void Deliver(const std::vector<uint8_t>& bytes, const netkit::SystemAddress& sender)
    {
        auto packet = netkit::Packet::Make(bytes.data(), bytes.size(), sender, netkit::PeerGUID{3});
        m_Manager->ProcessPacket(*packet);
    }

    RecordingView m_View;
};
} // namespace

TEST_F(StateReceipt, TheTimestampPrefixGivesTheMessageItsTimeInSeconds)
{
    BecomeClient();
    const uint64_t ms = 1500;
    Deliver(StateMessage(&ms, 127, 30).bytes, kServer);
    Deliver(StateMessage(nullptr, 128, 30).bytes, kServer);
    ASSERT_EQ(m_View.unpacked.size(), 2u);
    EXPECT_EQ(m_View.calls, (std::vector<std::string>{"unpack 127", "unpack 128"}));
    EXPECT_EQ(m_View.unpacked[0].timestamp, 1.5);
    EXPECT_EQ(m_View.unpacked[0].sender, 0); // the server's player ID
    EXPECT_EQ(m_View.unpacked[0].viewID, m_View.viewID);
    EXPECT_EQ(m_View.unpacked[1].timestamp, -1.0);
}

TEST_F(StateReceipt, AClientTakesStateOnlyFromItsPlayersAndOnlyForViewsItDoesNotOwn)
{
    BecomeClient();
    m_Manager->SetDebugLevel(1);
    // A system that is no player has no receiving-enabled groups.
    Deliver(StateMessage(nullptr, 127, 30).bytes, kStranger);
    EXPECT_EQ(m_Log.CountLogs("and ignored it because the channel 0 is disabled."), 1);

    m_View.owner = netkit::SystemAddress(0x0100007fu, 5000);
    Deliver(StateMessage(nullptr, 127, 30).bytes, kServer);
    EXPECT_EQ(m_Log.CountErrors("State update for an object this players owns has been received. Packet was ignored."), 1);

    m_View.owner = netkit::SystemAddress(0, 0);
    ASSERT_TRUE(m_Manager->SetReceivingEnabled(0, 0, false));
    Deliver(StateMessage(nullptr, 127, 30).bytes, kServer);
    EXPECT_EQ(m_Log.CountLogs("Received state update for view 'AllocatedID: 30' and ignored it because the channel 0 is "
                              "disabled."),
              2);

    Deliver(StateMessage(nullptr, 127, 31).bytes, kServer);
    EXPECT_EQ(m_Log.CountErrors("Received state update for view id' AllocatedID: 31' but the NetworkView doesn't exist"),
              1);
    EXPECT_TRUE(m_View.unpacked.empty());
}

TEST_F(StateReceipt, AServerTakesStateFromAnyPlayerWithTheGroupEnabled)
{
    StartServer();
    // A player that introduced itself (the reply finds no connection, which is logged).
    Deliver(ClientInitBytes(1), kStranger);
    ASSERT_EQ(m_Manager->GetPlayerCount(), 1);
    Deliver(StateMessage(nullptr, 127, 30).bytes, kStranger);
    ASSERT_EQ(m_View.unpacked.size(), 1u);
    EXPECT_EQ(m_View.unpacked[0].sender, 1);
}
