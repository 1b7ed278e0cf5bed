// The engine's message layouts and the view-ID batch allocator.
#include <gtest/gtest.h>

#include "Kits/NetKit/BitStream.h"
#include "Runtime/Networking/NetworkMessages.h"
#include "Runtime/Networking/Tests/NetworkTestSupport.h"
#include "Runtime/Networking/ViewIDBatchAllocator.h"

using namespace network_test;

namespace
{
std::vector<uint8_t> BytesOf(const netkit::BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// A stream over a message, read from just behind its identifier.
netkit::BitStream BehindIdentifier(const std::vector<uint8_t>& bytes)
{
    netkit::BitStream stream(bytes.data(), bytes.size(), true);
    stream.SetReadOffset(8);
    return stream;
}
} // namespace

TEST(NetworkMessageLayouts, TheIdentifierStandsBehindAWholeTimestampPrefix)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        uint8_t identifier;
        uint32_t offset;
    };
    const Case cases[] = {
        {{131, 0}, 131, 0},
        {{27, 0, 0, 0, 0, 0, 0, 0, 1, 129}, 129, 9},
        {{27, 0, 0, 0, 0, 0, 0, 0, 1}, 27, 0}, // nine bytes: the prefix alone
        {{27}, 27, 0},
        {{}, 0, 0},
    };
    for (const Case& c : cases)
    {
        uint32_t offset = 99;
        EXPECT_EQ(GetPacketIdentifier(c.bytes.data(), uint32_t(c.bytes.size()), &offset), c.identifier);
        EXPECT_EQ(offset, c.offset);
    }
}

TEST(NetworkMessageLayouts, SetPlayerIDWritesAndReadsItsBatches)
{
    SetPlayerIDMessage message;
    message.serverPlayerID = 0;
    message.playerID = 12;
    message.batchSize = 30;
    message.batches = {5, 6, 7, 8};
    netkit::BitStream stream;
    WriteSetPlayerID(stream, message);
    EXPECT_EQ(BytesOf(stream), SetPlayerIDBytes(0, 12, 30, {5, 6, 7, 8}));

    netkit::BitStream reading = BehindIdentifier(SetPlayerIDBytes(3, -4, 50, {0, 10737417}));
    SetPlayerIDMessage read;
    std::string error;
    ASSERT_TRUE(ReadSetPlayerID(reading, read, error)) << error;
    EXPECT_EQ(read.serverPlayerID, 3);
    EXPECT_EQ(read.playerID, -4);
    EXPECT_EQ(read.batchSize, 50);
    EXPECT_EQ(read.batches, (std::vector<int32_t>{0, 10737417})); // the last batch whose IDs can travel
}

TEST(NetworkMessageLayouts, SetPlayerIDRefusesWhatItCannotHold)
{
    std::vector<uint8_t> lying = SetPlayerIDBytes(0, 1, 50, {1});
    lying[17] = 0x7f; // a count of about two billion over one batch
    std::vector<uint8_t> negative = SetPlayerIDBytes(0, 1, 50, {});
    negative[17] = 0xff;
    const std::vector<uint8_t> whole = SetPlayerIDBytes(0, 1, 50, {2, 3});
    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* error;
    };
    const Case cases[] = {
        {{129}, "the message is shorter than its layout"},
        {std::vector<uint8_t>(whole.begin(), whole.begin() + 20), "the message is shorter than its layout"},
        {std::vector<uint8_t>(whole.begin(), whole.end() - 1), "it promises more batches than it holds"},
        {lying, "it promises more batches than it holds"},
        {negative, "it promises more batches than it holds"},
        {SetPlayerIDBytes(0, 1, 0, {}), "its batch size is out of range"},
        {SetPlayerIDBytes(0, 1, -50, {}), "its batch size is out of range"},
        {SetPlayerIDBytes(0, 1, (1 << 29) + 1, {}), "its batch size is out of range"},
        {SetPlayerIDBytes(0, 1, 50, {-1}), "a batch number is out of range"},
        {SetPlayerIDBytes(0, 1, 50, {10737418}), "a batch number is out of range"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        netkit::BitStream stream = BehindIdentifier(c.bytes);
        SetPlayerIDMessage message;
        std::string error;
        EXPECT_FALSE(ReadSetPlayerID(stream, message, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(NetworkMessageLayouts, ClientInitializationCarriesTheProtocolVersion)
{
    netkit::BitStream stream;
    WriteClientInit(stream);
    EXPECT_EQ(BytesOf(stream), ClientInitBytes(1));
    int32_t version = 0;
    netkit::BitStream reading = BehindIdentifier(ClientInitBytes(2));
    ASSERT_TRUE(ReadClientInit(reading, version));
    EXPECT_EQ(version, 2);
    netkit::BitStream truncated = BehindIdentifier({131, 0, 0, 1});
    EXPECT_FALSE(ReadClientInit(truncated, version));
}

TEST(NetworkMessageLayouts, RelayAndProxyHeadersInvertTheAddressWordAsItLies)
{
    netkit::SystemAddress player;
    ASSERT_TRUE(player.FromString("10.1.2.3:513"));
    netkit::BitStream header;
    WriteRelayHeader(header, player);
    // 10.1.2.3 lies as 0a 01 02 03 (network order) and travels inverted; the port most
    // significant byte first.
    EXPECT_EQ(BytesOf(header), (std::vector<uint8_t>{134, 0xf5, 0xfe, 0xfd, 0xfc, 0x02, 0x01}));

    netkit::BitStream init;
    WriteProxyClientInit(init, player, "", true);
    // 132, int 1, address, port, then the bits 0 (no password) and 1 (NAT), then int 1.
    const std::vector<uint8_t> expected = {132, 0, 0, 0, 1, 0xf5, 0xfe, 0xfd, 0xfc, 0x02, 0x01,
                                           0x40, 0, 0, 0, 0x40};
    EXPECT_EQ(BytesOf(init), expected);
    EXPECT_EQ(init.GetNumberOfBitsUsed(), 11u * 8 + 2 + 32);
}

TEST(ViewIDBatches, TheServerRecordsOwnersWithinEachOwnersShareAndTheWire)
{
    ViewIDBatchAllocator allocator;
    EXPECT_EQ(allocator.GetBatchSize(), 50);
    EXPECT_EQ(allocator.GetMinimumAvailable(), 100);
    EXPECT_EQ(allocator.GetServerPlayer(), 0);
    EXPECT_EQ(allocator.GetOwnPlayer(), -1);
    EXPECT_EQ(allocator.AllocateBatch(1, 2), 0);
    EXPECT_EQ(allocator.AllocateBatch(2, 2), 1);
    EXPECT_EQ(allocator.AllocateBatch(1, 2), 2);
    EXPECT_EQ(allocator.AllocateBatch(1, 2), -1);
    EXPECT_EQ(allocator.GetBatchOwners(), (std::vector<int32_t>{1, 2, 1}));
    EXPECT_EQ(allocator.GetBatchCountOf(1), 2);

    // With a batch of 2^28 IDs only two batches fit in the 29 bits.
    allocator.Initialize(1 << 28, 100, 0, 0);
    EXPECT_TRUE(allocator.GetBatchOwners().empty());
    EXPECT_EQ(allocator.AllocateBatch(1, 10), 0);
    EXPECT_EQ(allocator.AllocateBatch(2, 10), 1);
    EXPECT_EQ(allocator.AllocateBatch(3, 10), -1);
}

TEST(ViewIDBatches, AClientKeepsTheFreeRangesOfItsBatches)
{
    ViewIDBatchAllocator allocator;
    allocator.Initialize(30, 100, 0, 4);
    EXPECT_TRUE(allocator.AddBatch(3));
    EXPECT_TRUE(allocator.AddBatch(0));
    EXPECT_FALSE(allocator.AddBatch(-1));
    EXPECT_FALSE(allocator.AddBatch((1 << 29) / 30)); // its last IDs could not travel
    EXPECT_EQ(allocator.GetOwnBatches(), (std::vector<int32_t>{3, 0}));
    const std::vector<std::pair<int32_t, int32_t>> ranges = {{90, 30}, {0, 30}};
    EXPECT_EQ(allocator.GetFreeRanges(), ranges);
    EXPECT_EQ(allocator.GetOwnPlayer(), 4);
}
