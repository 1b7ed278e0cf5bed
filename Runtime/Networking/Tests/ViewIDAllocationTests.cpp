// Who owns a view ID, single IDs from the batches, and the batch requests between a client and
// its server.
#include <gtest/gtest.h>

#include <memory>

#include "Kits/NetKit/Peer.h"
#include "Kits/NetKit/RPCFrame.h"
#include "Runtime/Networking/Tests/NetworkTestSupport.h"
#include "Runtime/Networking/Tests/ScriptedPeer.h"

using namespace network_test;

TEST(ViewIDOwners, TheServerAnswersFromItsOwnerTableAndAClientFromItsBatches)
{
    ViewIDBatchAllocator server;
    server.Initialize(50, 100, 0, 0);
    ASSERT_EQ(server.AllocateBatch(1, 10), 0);
    ASSERT_EQ(server.AllocateBatch(2, 10), 1);
    ViewIDBatchAllocator client;
    client.Initialize(50, 100, 0, 2);
    ASSERT_TRUE(client.AddBatch(1));

    struct Case
    {
        const ViewIDBatchAllocator* allocator;
        uint32_t number;
        uint32_t type;
        int32_t owner;
    };
    const Case cases[] = {
        {&server, 0, kAllocatedViewID, 1},   {&server, 49, kAllocatedViewID, 1},
        {&server, 50, kAllocatedViewID, 2},  {&server, 100, kAllocatedViewID, -1}, // a batch nobody got
        {&server, 100, kSceneViewID, 0},     {&client, 75, kAllocatedViewID, 2},
        {&client, 10, kAllocatedViewID, 0},  // a batch it did not get: the server's
        {&client, 75, kSceneViewID, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.allocator->FindOwner(c.number, c.type), c.owner)
            << (c.allocator == &server ? "server " : "client ") << c.number << " type " << c.type;
}

TEST(ViewIDOwners, SingleIDsComeFromTheRangesInOrderPassingTheUnassignedID)
{
    ViewIDBatchAllocator allocator;
    allocator.Initialize(3, 100, 0, 4);
    ASSERT_TRUE(allocator.AddBatch(0));
    ASSERT_TRUE(allocator.AddBatch(5));
    EXPECT_EQ(allocator.GetAvailableViewIDs(), 5); // ID 0 of batch 0 never goes out
    std::vector<int32_t> taken;
    for (int i = 0; i < 6; ++i)
        taken.push_back(allocator.AllocateViewID());
    EXPECT_EQ(taken, (std::vector<int32_t>{1, 2, 15, 16, 17, -1}));
    EXPECT_EQ(allocator.GetAvailableViewIDs(), 0);
    EXPECT_TRUE(allocator.GetFreeRanges().empty());

    allocator.AddPendingRequest();
    allocator.AnswerPendingRequest();
    allocator.AnswerPendingRequest(); // an unasked batch leaves the count at 0
    EXPECT_EQ(allocator.GetPendingRequests(), 0);
}

namespace
{
std::vector<uint8_t> RPCParameterBytes(const ReceivedPacket& packet, std::string& name)
{
    netkit::RPCFrame frame;
    std::string error;
    if (!netkit::ReadRPCFrame(packet.bytes.data(), uint32_t(packet.bytes.size()), frame, error)) return {};
    name = frame.name;
    return std::vector<uint8_t>(frame.parameters, frame.parameters + (frame.parameterBits + 7) / 8);
}

class ViewIDBatchSessions : public NetworkManagerFixture
{
};
} // namespace

TEST_F(ViewIDBatchSessions, AClientKeepsTheMinimumReadyByAskingForBatches)
{
    auto server = ServeManagerAsClient(); // batches 4 and 5 of 50 IDs
    // 100 IDs of batches 4 and 5: the first takes 200 and leaves 99, below the minimum of 100.
    EXPECT_EQ(m_Manager->AllocateViewID(), NetworkViewID(0, 200, kAllocatedViewID));
    EXPECT_EQ(m_Manager->GetViewIDAllocator().GetPendingRequests(), 1);
    ReceivedPacket request;
    ASSERT_TRUE(server->WaitFor(netkit::kMessageRPC, request));
    std::string name;
    EXPECT_TRUE(RPCParameterBytes(request, name).empty());
    EXPECT_EQ(name, "__RPCRequestViewIDBatch");
    // 99 left and 50 asked for: no second request.
    EXPECT_EQ(m_Manager->AllocateViewID(), NetworkViewID(0, 201, kAllocatedViewID));
    EXPECT_EQ(m_Manager->GetViewIDAllocator().GetPendingRequests(), 1);

    std::vector<uint8_t> batch;
    AppendInt32(batch, 9);
    ASSERT_TRUE(server->SendRPC("__RPCReceiveViewIDBatch", netkit::BitStream(batch.data(), batch.size(), true)));
    ASSERT_TRUE(PumpUntil([this] { return m_Manager->GetViewIDAllocator().GetPendingRequests() == 0; }));
    EXPECT_EQ(m_Manager->GetViewIDAllocator().GetOwnBatches(), (std::vector<int32_t>{4, 5, 9}));
    EXPECT_EQ(m_Manager->GetOwnerOfViewID(NetworkViewID(0, 460, kAllocatedViewID)), 7);
    EXPECT_TRUE(m_Manager->IsViewIDMine(NetworkViewID(0, 460, kAllocatedViewID)));
    EXPECT_FALSE(m_Manager->IsViewIDMine(NetworkViewID(0, 500, kAllocatedViewID)));
}

TEST_F(ViewIDBatchSessions, ABatchFromAnotherSystemOrWithoutItsNumberIsRefused)
{
    auto server = ServeManagerAsClient(); // batches 4 and 5 of 50 IDs
    m_Manager->RequestViewIDBatch();
    ASSERT_EQ(m_Manager->GetViewIDAllocator().GetPendingRequests(), 1);
    std::vector<uint8_t> batch;
    AppendInt32(batch, 12);
    const netkit::BitStream numbered(batch.data(), batch.size(), true);
    const netkit::BitStream shortNumber(batch.data(), 2, true);
    const netkit::SystemAddress stranger(0x0100007fu, uint16_t(server->Port() + 1));
    m_Manager->ProcessPacket(*RPCPacket("__RPCReceiveViewIDBatch", numbered, stranger));
    m_Manager->ProcessPacket(*RPCPacket("__RPCReceiveViewIDBatch", shortNumber, server->Address()));
    EXPECT_EQ(m_Log.CountErrors("Failed receiving RPC batch index"), 2);
    EXPECT_EQ(m_Manager->GetViewIDAllocator().GetPendingRequests(), 1);
    EXPECT_EQ(m_Manager->GetViewIDAllocator().GetOwnBatches(), (std::vector<int32_t>{4, 5}));

    // From the server it is taken.
    m_Manager->ProcessPacket(*RPCPacket("__RPCReceiveViewIDBatch", numbered, server->Address()));
    EXPECT_EQ(m_Manager->GetViewIDAllocator().GetPendingRequests(), 0);
    EXPECT_EQ(m_Manager->GetViewIDAllocator().GetOwnBatches(), (std::vector<int32_t>{4, 5, 12}));
}

TEST_F(ViewIDBatchSessions, TheServerGrantsAPlayerItsNextBatchAndRefusesStrangers)
{
    m_Manager->SetDebugLevel(2);
    const uint16_t port = StartServer();
    auto client = NewScriptedPeer(2);
    ASSERT_TRUE(client->ConnectTo(port));
    // Not introduced yet: no player.
    ASSERT_TRUE(client->SendRPC("__RPCRequestViewIDBatch", netkit::BitStream()));
    ASSERT_TRUE(PumpUntil([this] { return m_Log.Count("because he is not in the player list") > 0; }));
    EXPECT_EQ(m_Log.CountErrors("Failed to send RPC batch to because he is not in the player list!"), 1);

    ASSERT_TRUE(client->Send(ClientInitBytes(1), client->Remote()));
    ReceivedPacket init;
    ASSERT_TRUE(client->WaitFor(129, init));
    ASSERT_TRUE(client->SendRPC("__RPCRequestViewIDBatch", netkit::BitStream()));
    ReceivedPacket reply;
    ASSERT_TRUE(client->WaitFor(netkit::kMessageRPC, reply));
    std::string name;
    std::vector<uint8_t> expected;
    AppendInt32(expected, 2); // batches 0 and 1 came with its player ID
    EXPECT_EQ(RPCParameterBytes(reply, name), expected);
    EXPECT_EQ(name, "__RPCReceiveViewIDBatch");
    EXPECT_EQ(m_Manager->GetViewIDAllocator().GetBatchOwners(), (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(m_Log.CountLogs("Sent batch 2 of size 50 to 1"), 1);
    EXPECT_EQ(m_Manager->GetOwnerOfViewID(NetworkViewID(0, 120, kAllocatedViewID)), 1);
}

TEST_F(ViewIDBatchSessions, TheServerTakesItsOwnIDsFromBatchesItRecordsForItself)
{
    StartServer();
    const NetworkViewID first = m_Manager->AllocateViewID();
    EXPECT_EQ(first, NetworkViewID(0, 1, kAllocatedViewID));
    EXPECT_EQ(m_Manager->GetViewIDAllocator().GetBatchOwners(), (std::vector<int32_t>{0}));
    EXPECT_TRUE(m_Manager->IsViewIDMine(first));
    for (int i = 2; i < 50; ++i)
        m_Manager->AllocateViewID();
    EXPECT_EQ(m_Manager->AllocateViewID(), NetworkViewID(0, 50, kAllocatedViewID));
    EXPECT_EQ(m_Manager->GetViewIDAllocator().GetBatchOwners(), (std::vector<int32_t>{0, 0}));
}

TEST_F(ViewIDBatchSessions, ADisconnectedPeerHasNoIDsToGive)
{
    EXPECT_TRUE(m_Manager->AllocateViewID().IsUnassigned());
    EXPECT_EQ(m_Log.CountErrors("No view ID is left to allocate"), 1);
    EXPECT_FALSE(m_Manager->RequestViewIDBatch());
}
