// The server's side of RPCs between its players: relaying by mode, calls for one player, the
// buffer replayed to players that join later, and its removal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "Kits/NetKit/Peer.h"
#include "Runtime/Networking/NetworkMessages.h"
#include "Runtime/Networking/Tests/NetworkScriptWorld.h"
#include "Runtime/Networking/Tests/ScriptedPeer.h"

using namespace network_test;

namespace
{
WireBits Call(uint32_t view, uint8_t mode, int targetFlag, int32_t value, int32_t target = 0)
{
    WireBits bits;
    bits.AllocatedID(view);
    bits.Field(mode, 3);
    if (targetFlag >= 0) bits.Bit(targetFlag != 0);
    if (targetFlag == 1) bits.Int32(target);
    bits.Int32(value);
    return bits;
}

// The server on 127.0.0.1 with views 3 (group 0) and 4 (group 1), each with a receiver.
class RPCRelay : public NetworkScriptFixture
{
protected:
    void SetUp() override
    {
        NetworkScriptFixture::SetUp();
        m_Port = StartServer();
        for (uint32_t id : {3u, 4u})
        {
            GameObject& gameObject = NewGameObject("Target");
            AddView(gameObject, NetworkViewID(0, id, kAllocatedViewID), int(id) - 3);
            AddScript<RPCReceiver>(gameObject);
        }
        ScriptLines().clear();
    }

    std::unique_ptr<ScriptedPeer> Join() { return JoinServer(m_Port); }

    static bool Send(ScriptedPeer& from, const char* name, const WireBits& parameters,
                     const uint64_t* timestamp = nullptr)
    {
        return from.SendRPC(name, parameters.Stream(), timestamp);
    }

    // The next call the client hears: its name and parameter bytes.
    static std::vector<uint8_t> Next(ScriptedPeer& client, netkit::RPCFrame& frame)
    {
        std::vector<uint8_t> parameters;
        EXPECT_TRUE(client.WaitForRPC(frame, parameters));
        return parameters;
    }

    uint16_t m_Port = 0;
};
} // namespace

TEST_F(RPCRelay, ABufferedCallToAllIsRelayedBufferedAndReplayedOnceToALateJoiner)
{
    auto a = Join();
    auto b = Join();
    const WireBits call = Call(3, 6, -1, 4);
    // A call stamped a minute ago: the relay keeps its time, the replay has its own.
    const uint64_t minuteAgo = a->Peer().GetTime() - 60000;
    ASSERT_TRUE(Send(*a, "Count", call, &minuteAgo));

    netkit::RPCFrame relayed;
    EXPECT_EQ(Next(*b, relayed), call.bytes);
    EXPECT_EQ(relayed.name, "Count");
    ASSERT_TRUE(relayed.hasTimestamp);
    EXPECT_LT(std::llabs(int64_t(relayed.timestamp) - int64_t(b->Peer().GetTime() - 60000)), 5000);
    ASSERT_TRUE(PumpUntil([] { return !ScriptLines().empty(); }));
    EXPECT_EQ(ScriptLines(), (std::vector<std::string>{"Count 4"}));
    ASSERT_EQ(m_Manager->GetRPCBuffer().size(), 1u);
    const BufferedRPC& record = m_Manager->GetRPCBuffer().front();
    EXPECT_EQ(record.name, "Count");
    EXPECT_EQ(record.playerID, 1);
    EXPECT_EQ(record.group, 0);
    EXPECT_EQ(record.viewID, NetworkViewID(0, 3, kAllocatedViewID));

    auto late = Join();
    netkit::RPCFrame replayed;
    EXPECT_EQ(Next(*late, replayed), call.bytes);
    ASSERT_TRUE(replayed.hasTimestamp);
    EXPECT_LT(std::llabs(int64_t(replayed.timestamp) - int64_t(late->Peer().GetTime())), 5000);
    // Once: the next call the late joiner hears is one sent after it joined.
    const WireBits marker = Call(3, 1, -1, 99);
    ASSERT_TRUE(Send(*a, "Count", marker));
    netkit::RPCFrame next;
    EXPECT_EQ(Next(*late, next), marker.bytes);
}

TEST_F(RPCRelay, TheModeDecidesWhetherACallIsRelayedAndBuffered)
{
    auto a = Join();
    auto b = Join();
    struct Case
    {
        uint8_t mode;
        bool relayed;
        bool buffered;
    };
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, true, false}, {3, false, false},
                          {4, false, true},  {5, true, true},  {6, true, true},  {7, false, true}};
    size_t buffered = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.mode));
        ScriptLines().clear();
        const WireBits call = Call(3, c.mode, (c.mode & 3) == 3 ? 0 : -1, c.mode);
        const WireBits marker = Call(3, 1, -1, 100 + c.mode);
        ASSERT_TRUE(Send(*a, "Count", call));
        ASSERT_TRUE(Send(*a, "Count", marker));
        netkit::RPCFrame frame;
        if (c.relayed)
        {
            EXPECT_EQ(Next(*b, frame), call.bytes);
        }
        EXPECT_EQ(Next(*b, frame), marker.bytes);
        if (c.buffered) ++buffered;
        EXPECT_EQ(m_Manager->GetRPCBuffer().size(), buffered);
        // Every call is the server's own as well.
        EXPECT_EQ(ScriptLines(),
                  (std::vector<std::string>{"Count " + std::to_string(c.mode), "Count " + std::to_string(100 + c.mode)}));
    }
}

TEST_F(RPCRelay, ACallForOnePlayerReachesItWithoutItsTarget)
{
    auto a = Join();
    auto b = Join();
    ASSERT_TRUE(Send(*a, "Count", Call(3, 3, 1, 5, 2)));
    netkit::RPCFrame frame;
    EXPECT_EQ(Next(*b, frame), Call(3, 3, 0, 5).bytes);
    EXPECT_TRUE(frame.hasTimestamp);
    EXPECT_TRUE(ScriptLines().empty());
    EXPECT_TRUE(m_Manager->GetRPCBuffer().empty());

    ASSERT_TRUE(Send(*a, "Count", Call(3, 3, 1, 5, 9)));
    ASSERT_TRUE(PumpUntil([this] { return m_Log.Count("is not connected") > 0; }));
    EXPECT_EQ(m_Log.CountErrors("Couldn't relay RPC call 'Count' because the player 9 is not connected"), 1);
    EXPECT_EQ(m_Manager->PerformRPCSpecificTarget("Count", Call(3, 3, 0, 5).Stream(), 9), 0);
}

TEST_F(RPCRelay, LeavingOrGroupDisabledPlayersGetNoRelayWhileTheReplayIgnoresGroups)
{
    auto a = Join();
    auto b = Join();
    ASSERT_TRUE(m_Manager->SetSendingEnabled(2, 0, false));
    ASSERT_TRUE(Send(*a, "Count", Call(3, 2, -1, 1)));
    const WireBits other = Call(4, 2, -1, 2); // view 4 is in group 1
    ASSERT_TRUE(Send(*a, "Count", other));
    netkit::RPCFrame frame;
    EXPECT_EQ(Next(*b, frame), other.bytes);

    // The replay goes to a player whatever its groups.
    const WireBits kept = Call(3, 4, -1, 3);
    ASSERT_TRUE(Send(*a, "Count", kept));
    ASSERT_TRUE(PumpUntil([this] { return m_Manager->GetRPCBuffer().size() == 1; }));
    NetworkPlayerRecord silent = m_Manager->GetPlayerList()[1];
    silent.sendingEnabledGroups = 0;
    m_Manager->SendRPCBuffer(silent);
    EXPECT_EQ(Next(*b, frame), kept.bytes);

    // While its leaving is announced a player is passed over, not sent to.
    m_Log.Clear();
    const WireBits farewell = Call(4, 1, -1, 4);
    SetHeardHook(
        [&](const HeardMessage& message)
        {
            if (message.name == "OnPlayerDisconnected" && message.argument == 2)
                m_Manager->SendToAllButOne("Count", farewell.Stream(), netkit::kHighPriority,
                                           netkit::kUnassignedSystemAddress, nullptr, 1);
        });
    b->Close();
    ASSERT_TRUE(PumpUntil([] { return CountHeard("OnPlayerDisconnected") > 0; }));
    EXPECT_EQ(Next(*a, frame), farewell.bytes);
    EXPECT_EQ(m_Log.Count("Couldn't send RPC function"), 0);
}

TEST_F(RPCRelay, RemovalOnTheServerEmptiesTheMatchingRecordsWithALogForEach)
{
    m_Manager->SetDebugLevel(1);
    auto a = Join();
    auto b = Join();
    ASSERT_TRUE(Send(*a, "Count", Call(3, 4, -1, 1)));
    ASSERT_TRUE(Send(*b, "Count", Call(4, 4, -1, 2)));
    ASSERT_TRUE(PumpUntil([this] { return m_Manager->GetRPCBuffer().size() == 2; }));
    // A record of group 32 has no bit in any mask.
    m_Manager->AddRPC("Stray", 1, NetworkViewID(), 32, Call(3, 4, -1, 0).Stream());

    m_Log.Clear();
    m_Manager->RemoveRPCs(-1, NetworkViewID(), ~0u);
    EXPECT_EQ(m_Log.CountLogs("RPC Count with AllocatedID: 3, player ID 1 and group 0, removed from RPC buffer."), 1);
    EXPECT_EQ(m_Log.CountLogs("RPC Count with AllocatedID: 4, player ID 2 and group 1, removed from RPC buffer."), 1);
    EXPECT_EQ(m_Log.CountLogs("2 RPC function were removed with RemoveRPC"), 1);
    ASSERT_EQ(m_Manager->GetRPCBuffer().size(), 1u);
    EXPECT_EQ(m_Manager->GetRPCBuffer().front().name, "Stray");

    // By view, by player and by group.
    m_Manager->AddRPC("One", 1, NetworkViewID(0, 3, kAllocatedViewID), 0, Call(3, 4, -1, 0).Stream());
    m_Manager->AddRPC("Two", 2, NetworkViewID(0, 3, kAllocatedViewID), 1, Call(3, 4, -1, 0).Stream());
    m_Manager->AddRPC("Three", 2, NetworkViewID(0, 4, kAllocatedViewID), 1, Call(4, 4, -1, 0).Stream());
    m_Manager->RemoveRPCs(2, NetworkViewID(0, 3, kAllocatedViewID), ~0u);
    m_Manager->RemoveRPCs(-1, NetworkViewID(), 1u);
    std::vector<std::string> left;
    for (const BufferedRPC& record : m_Manager->GetRPCBuffer())
        left.push_back(record.name);
    EXPECT_EQ(left, (std::vector<std::string>{"Stray", "Three"}));
}

TEST_F(RPCRelay, AClientsRemovalRequestTakesOnlyItsOwnCalls)
{
    auto a = Join();
    auto b = Join();
    ASSERT_TRUE(Send(*a, "Count", Call(3, 4, -1, 1)));
    ASSERT_TRUE(Send(*b, "Count", Call(3, 4, -1, 2)));
    ASSERT_TRUE(PumpUntil([this] { return m_Manager->GetRPCBuffer().size() == 2; }));

    const auto removal = [](int32_t player)
    {
        WireBits bits;
        bits.Byte(130);
        bits.Int32(player);
        bits.AllocatedID(0);
        bits.Int32(-1);
        return bits.bytes;
    };
    // Another player's calls are not A's to remove.
    ASSERT_TRUE(a->Send(removal(2), a->Remote()));
    ASSERT_TRUE(PumpUntil([this] { return m_Log.Count("a client removes only its own calls") > 0; }));
    EXPECT_EQ(m_Manager->GetRPCBuffer().size(), 2u);
    ASSERT_TRUE(a->Send(removal(-1), a->Remote()));
    ASSERT_TRUE(PumpUntil([this] { return m_Manager->GetRPCBuffer().size() == 1; }));
    EXPECT_EQ(m_Manager->GetRPCBuffer().front().playerID, 2);
    // A request cut short is dropped.
    ASSERT_TRUE(b->Send({130, 0, 0}, b->Remote()));
    ASSERT_TRUE(PumpUntil([this] { return m_Log.Count("shorter than its layout") > 0; }));
    EXPECT_EQ(m_Manager->GetRPCBuffer().size(), 1u);
}

TEST_F(RPCRelay, EachPlayerKeepsABoundedNumberOfBufferedCalls)
{
    const WireBits call = Call(3, 4, -1, 0);
    for (int i = 0; i < kMaxBufferedRPCsPerPlayer; ++i)
        ASSERT_TRUE(m_Manager->AddRPC("Count", 1, NetworkViewID(0, 3, kAllocatedViewID), 0, call.Stream()));
    EXPECT_FALSE(m_Manager->AddRPC("Count", 1, NetworkViewID(0, 3, kAllocatedViewID), 0, call.Stream()));
    EXPECT_EQ(m_Log.CountErrors("RPC 'Count' of player 1 was not added to the buffer"), 1);
    // Another player's calls are counted apart.
    EXPECT_TRUE(m_Manager->AddRPC("Count", 2, NetworkViewID(0, 3, kAllocatedViewID), 0, call.Stream()));
    EXPECT_EQ(m_Manager->GetRPCBuffer().size(), size_t(kMaxBufferedRPCsPerPlayer) + 1);
    m_Manager->Disconnect(0, true);
    EXPECT_TRUE(m_Manager->GetRPCBuffer().empty());
}

namespace
{
// The engine as a client of a scripted server.
class RPCClient : public NetworkScriptFixture
{
};
} // namespace

TEST_F(RPCClient, AClientAsksTheServerToRemoveBufferedCalls)
{
    m_Manager->SetDebugLevel(1);
    auto server = ServeManagerAsClient();
    m_Manager->RemoveRPCs(7, NetworkViewID(2, 300, kSceneViewID), 0x0f);
    ReceivedPacket request;
    ASSERT_TRUE(server->WaitFor(130, request));
    WireBits expected;
    expected.Byte(130);
    expected.Int32(7);
    expected.SceneID(2, 300);
    expected.Int32(0x0f);
    EXPECT_EQ(request.bytes, expected.bytes);
    EXPECT_EQ(m_Log.CountLogs("Sent remove RPCs player command to server"), 1);

    // A view ID the wire cannot carry sends nothing.
    m_Manager->RemoveRPCs(7, NetworkViewID(0, 20000, kSceneViewID), ~0u);
    EXPECT_EQ(m_Log.CountErrors("its ID cannot be sent"), 1);
}

TEST_F(RPCClient, AClientRelaysNoCallForOnePlayer)
{
    auto server = ServeManagerAsClient();
    GameObject& gameObject = NewGameObject("Target");
    AddView(gameObject, NetworkViewID(0, 3, kAllocatedViewID));
    AddScript<RPCReceiver>(gameObject);
    ScriptLines().clear();
    m_Manager->ProcessPacket(*RPCPacket("Count", Call(3, 3, 1, 5, 2).Stream(), server->Address()));
    EXPECT_EQ(m_Log.CountErrors("only the server relays calls to one player"), 1);
    EXPECT_TRUE(ScriptLines().empty());
    // The server's own calls to the client arrive without a target.
    m_Manager->ProcessPacket(*RPCPacket("Count", Call(3, 3, 0, 5).Stream(), server->Address()));
    EXPECT_EQ(ScriptLines(), (std::vector<std::string>{"Count 5"}));
}
