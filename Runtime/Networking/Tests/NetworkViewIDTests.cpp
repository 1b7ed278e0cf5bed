// View IDs: their four wire forms, written bit for bit as the tests lay them out, their text and
// the level prefix a loaded scene view takes; and the state packer's view-ID member.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Kits/NetKit/BitStream.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Networking/NetworkViewID.h"
#include "Runtime/Networking/Tests/NetworkScriptWorld.h"
#include "Runtime/Qorvax/BitstreamPacker.h"

using namespace network_test;

namespace
{
std::string BitsOf(const netkit::BitStream& stream)
{
    std::string text;
    for (uint32_t i = 0; i < stream.GetNumberOfBitsUsed(); ++i)
        text += (stream.GetData()[i / 8] & (0x80u >> (i % 8))) != 0 ? '1' : '0';
    return text;
}

WireBits Expected(const NetworkViewID& id)
{
    WireBits bits;
    if (id.m_Type == kSceneViewID)
        bits.SceneID(id.levelPrefix, id.m_ID);
    else
        bits.AllocatedID(id.m_ID);
    return bits;
}
} // namespace

TEST(NetworkViewIDWire, EachIDTakesTheShortestFormItFits)
{
    struct Case
    {
        NetworkViewID id;
        uint32_t bits;
    };
    const Case cases[] = {
        {{15, 1000, kSceneViewID}, 16},          {{0, 1023, kSceneViewID}, 16},
        {{0, 1024, kSceneViewID}, 32},           {{16, 5, kSceneViewID}, 32},
        {{32767, 16383, kSceneViewID}, 32},      {{0, 16383, kAllocatedViewID}, 16},
        {{0, 16384, kAllocatedViewID}, 32},      {{0, (1u << 29) - 1, kAllocatedViewID}, 32},
        {{0, 0, kAllocatedViewID}, 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id.ToString());
        netkit::BitStream stream;
        ASSERT_TRUE(c.id.Write(stream));
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits);
        EXPECT_EQ(BitsOf(stream), Expected(c.id).Text());

        NetworkViewID read(9, 9, 9);
        ASSERT_TRUE(read.Read(stream));
        EXPECT_EQ(read, c.id);
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
    }
}

TEST(NetworkViewIDWire, EveryEncodableIDRoundTripsWithItsType)
{
    // Every scene number under the prefixes at the forms' edges, every allocated number of the
    // short form and its neighbours, and a stride through the long one.
    std::vector<NetworkViewID> ids;
    for (uint32_t prefix : {0u, 15u, 16u, 32767u})
        for (uint32_t number = 0; number < 16384; ++number)
            ids.emplace_back(prefix, number, kSceneViewID);
    for (uint32_t number = 0; number < 20000; ++number)
        ids.emplace_back(0, number, kAllocatedViewID);
    for (uint32_t number = 20000; number < (1u << 29); number += 65521)
        ids.emplace_back(0, number, kAllocatedViewID);
    ids.emplace_back(0, (1u << 29) - 1, kAllocatedViewID);
    int failures = 0;
    for (const NetworkViewID& id : ids)
    {
        const bool shortForm = id.m_Type == kSceneViewID ? id.m_ID < 1024 && id.levelPrefix < 16 : id.m_ID < 16384;
        netkit::BitStream stream;
        NetworkViewID read(9, 9, 9);
        if (!id.Write(stream) || stream.GetNumberOfBitsUsed() != (shortForm ? 16u : 32u) || !read.Read(stream) ||
            read != id)
        {
            if (++failures <= 5) ADD_FAILURE() << id.ToString() << " type " << id.m_Type;
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(NetworkViewIDWire, TheShortSceneFormOfSceneIDThousandUnderPrefixFifteen)
{
    // 0, 0, prefix 15 in 4 bits, then 1000 = 0x3e8: its low byte 0xe8 whole, then the two low bits
    // of 0x03.
    netkit::BitStream stream;
    ASSERT_TRUE(NetworkViewID(15, 1000, kSceneViewID).Write(stream));
    EXPECT_EQ(BitsOf(stream), "00" "1111" "11101000" "11");
}

TEST(NetworkViewIDWire, IDsTheWireCannotCarryWriteNothing)
{
    const NetworkViewID cases[] = {{0, 16384, kSceneViewID}, {32768, 1, kSceneViewID}, {0, 1u << 29, kAllocatedViewID}};
    for (const NetworkViewID& id : cases)
    {
        SCOPED_TRACE(id.ToString());
        EXPECT_FALSE(id.IsEncodable());
        netkit::BitStream stream;
        EXPECT_FALSE(id.Write(stream));
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
    }
}

TEST(NetworkViewIDWire, ShortOrUnknownFormsFailOrReadAsNumberZero)
{
    struct Case
    {
        const char* bits;
        bool read;
        NetworkViewID id;
        uint32_t consumed;
    };
    const Case cases[] = {
        {"010000000000000", false, {}, 0},                                        // 15 bits
        {"1010000000000000000000", false, {}, 0},                                 // a long form cut short
        {"1100000000000000000000000000000000000000000000000000000000000000", true, {0, 0, kSceneViewID}, 3},
        {"1110000000000000000000000000000000000000000000000000000000000000", true, {0, 0, kAllocatedViewID}, 3},
        {"11100000000000000000000000000000", false, {}, 0},                       // 64-bit size, 32 bits
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bits);
        WireBits bits;
        for (const char* bit = c.bits; *bit != '\0'; ++bit)
            bits.Bit(*bit == '1');
        netkit::BitStream stream = bits.Stream();
        NetworkViewID id(7, 7, 7);
        EXPECT_EQ(id.Read(stream), c.read);
        EXPECT_EQ(id, c.read ? c.id : NetworkViewID(7, 7, 7));
        EXPECT_EQ(stream.GetReadOffset(), c.consumed);
    }
}

TEST(NetworkViewIDText, SceneAndAllocatedIDsReadAsTheirKinds)
{
    EXPECT_EQ(NetworkViewID(3, 12, kSceneViewID).ToString(), "SceneID: 12 Level Prefix: 3");
    EXPECT_EQ(NetworkViewID(0, 4000000, kAllocatedViewID).ToString(), "AllocatedID: 4000000");
    EXPECT_TRUE(NetworkViewID().IsUnassigned());
    EXPECT_NE(NetworkViewID(1, 12, kSceneViewID), NetworkViewID(2, 12, kSceneViewID));
}

TEST(NetworkViewIDText, ALoadedSceneIDTakesTheLevelPrefixInForce)
{
    struct Case
    {
        NetworkViewID id;
        int mode;
        NetworkViewID after;
    };
    const Case cases[] = {
        {{0, 7, kSceneViewID}, 1, {3, 7, kSceneViewID}},
        {{0, 7, kSceneViewID}, 5, {3, 7, kSceneViewID}},
        {{0, 7, kSceneViewID}, 4, {0, 7, kSceneViewID}},   // woken, not loaded
        {{0, 7, kAllocatedViewID}, 1, {0, 7, kAllocatedViewID}},
    };
    for (const Case& c : cases)
    {
        NetworkViewID id = c.id;
        StampLoadedSceneViewID(id, c.mode, 3);
        EXPECT_EQ(id, c.after) << c.mode;
    }
}

class NetworkSceneViews : public NetworkScriptFixture
{
};

TEST_F(NetworkSceneViews, ASceneViewLoadedUnderPrefixThreeCarriesIt)
{
    m_Manager->SetLevelPrefix(3);
    GameObject& placed = NewGameObject("Placed");
    auto* view = static_cast<TestNetworkView*>(
        Object::Produce(TestNetworkView::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    view->Reset();
    view->viewID = NetworkViewID(0, 7, kSceneViewID);
    placed.AddComponentNoAwake(view);
    view->AwakeAfterLoad(1);
    EXPECT_EQ(view->GetViewID(), NetworkViewID(3, 7, kSceneViewID));
    EXPECT_EQ(view->GetViewID().ToString(), "SceneID: 7 Level Prefix: 3");
    EXPECT_EQ(m_Manager->FindView(NetworkViewID(3, 7, kSceneViewID)), view);
}

TEST(NetworkViewIDPacker, WithoutDeltaTheIDTravelsInItsWireForm)
{
    netkit::BitStream stream;
    BitstreamPacker writer(stream, false);
    NetworkViewID id(2, 300, kSceneViewID);
    writer.SerializeViewID(id);
    EXPECT_TRUE(writer.HasChanged());
    EXPECT_EQ(BitsOf(stream), Expected(id).Text());

    BitstreamPacker reader(stream, true);
    NetworkViewID read;
    reader.SerializeViewID(read);
    EXPECT_TRUE(reader.GetSuccess());
    EXPECT_EQ(read, id);
    reader.SerializeViewID(read);
    EXPECT_FALSE(reader.GetSuccess());
    EXPECT_EQ(read, id);
}

TEST(NetworkViewIDPacker, WithDeltaAnUnchangedIDCostsOneBitAndIsRecordedInTwelveBytes)
{
    const NetworkViewID id(5, 900, kSceneViewID);
    // The record of the previous state: level prefix, number and type as little-endian words.
    const uint8_t previous[12] = {5, 0, 0, 0, 0x84, 3, 0, 0, 1, 0, 0, 0};
    struct Case
    {
        NetworkViewID value;
        std::string bits;
        bool changed;
    };
    const Case cases[] = {
        {id, "0", false},
        {NetworkViewID(0, 20000, kAllocatedViewID), "1" + Expected(NetworkViewID(0, 20000, kAllocatedViewID)).Text(),
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value.ToString());
        netkit::BitStream stream;
        dynamic_array<uint8_t> record(kMemTempAlloc);
        BitstreamPacker writer(stream, &record, previous, sizeof(previous), false);
        NetworkViewID value = c.value;
        writer.SerializeViewID(value);
        EXPECT_EQ(BitsOf(stream), c.bits);
        EXPECT_EQ(writer.HasChanged(), c.changed);
        ASSERT_EQ(record.size(), 12u);
        NetworkViewID recorded;
        std::memcpy(&recorded, record.data(), 12);
        EXPECT_EQ(recorded, c.value);

        dynamic_array<uint8_t> received(kMemTempAlloc);
        BitstreamPacker reader(stream, &received, previous, sizeof(previous), true);
        NetworkViewID read;
        reader.SerializeViewID(read);
        EXPECT_TRUE(reader.GetSuccess());
        EXPECT_EQ(read, c.value);
        ASSERT_EQ(received.size(), 12u);
        EXPECT_EQ(std::memcmp(received.data(), record.data(), 12), 0);
    }
}

TEST(NetworkViewIDPacker, AnIDTheWireCannotCarryGoesAsTheUnassignedIDWithAnError)
{
    NetworkLogCapture log;
    netkit::BitStream stream;
    dynamic_array<uint8_t> record(kMemTempAlloc);
    BitstreamPacker writer(stream, &record, nullptr, 0, false);
    NetworkViewID tooLarge(0, 1u << 29, kAllocatedViewID);
    int32_t after = 77;
    writer.SerializeViewID(tooLarge);
    writer.SerializeInt(after);
    EXPECT_EQ(log.CountErrors("The view ID AllocatedID: 536870912 cannot be sent"), 1);

    // The unassigned ID equals an empty record's: one 0 bit, and the integer after it stays readable.
    dynamic_array<uint8_t> received(kMemTempAlloc);
    BitstreamPacker reader(stream, &received, nullptr, 0, true);
    NetworkViewID id(1, 1, 1);
    int32_t value = 0;
    reader.SerializeViewID(id);
    reader.SerializeInt(value);
    EXPECT_TRUE(reader.GetSuccess());
    EXPECT_TRUE(id.IsUnassigned());
    EXPECT_EQ(value, 77);
}
