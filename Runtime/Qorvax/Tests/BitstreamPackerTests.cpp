#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Qorvax/BitstreamPacker.h"

using netkit::BitStream;

namespace
{
dynamic_array<uint8_t> NewState()
{
    return dynamic_array<uint8_t>(kMemDynamicArray);
}

// Writes one value with delta against `previous` and answers the new state.
template <class Serialize>
dynamic_array<uint8_t> WriteDelta(BitStream& stream, const dynamic_array<uint8_t>& previous, bool& changed,
                                  Serialize serialize)
{
    dynamic_array<uint8_t> state = NewState();
    BitstreamPacker packer(stream, &state, previous.data(), int(previous.size()), false);
    serialize(packer);
    changed = packer.HasChanged();
    return state;
}
} // namespace

TEST(BitstreamPacker, AnUnchangedIntegerCostsOneBit)
{
    bool changed = false;
    BitStream first;
    int32_t five = 5;
    dynamic_array<uint8_t> state =
        WriteDelta(first, NewState(), changed, [&](BitstreamPacker& p) { p.SerializeInt(five); });
    EXPECT_EQ(first.GetNumberOfBitsUsed(), 33u);
    EXPECT_TRUE(changed);
    ASSERT_EQ(state.size(), 4u);
    int32_t recorded = 0;
    std::memcpy(&recorded, state.data(), 4);
    EXPECT_EQ(recorded, 5);

    BitStream second;
    dynamic_array<uint8_t> next =
        WriteDelta(second, state, changed, [&](BitstreamPacker& p) { p.SerializeInt(five); });
    EXPECT_EQ(second.GetNumberOfBitsUsed(), 1u);
    EXPECT_EQ(second.GetData()[0] & 0x80, 0);
    EXPECT_FALSE(changed);
    EXPECT_EQ(next.size(), 4u);

    // The receiver, from the same previous state, reads both back.
    for (BitStream* stream : {&first, &second})
    {
        const dynamic_array<uint8_t>& previous = stream == &first ? NewState() : state;
        dynamic_array<uint8_t> received = NewState();
        BitstreamPacker reader(*stream, &received, previous.data(), int(previous.size()), true);
        int32_t value = 0;
        reader.SerializeInt(value);
        EXPECT_TRUE(reader.GetSuccess());
        EXPECT_EQ(value, 5);
        ASSERT_EQ(received.size(), 4u);
    }
}

TEST(BitstreamPacker, FloatsWithinTheMaximumDeltaAreNotSent)
{
    dynamic_array<uint8_t> previous = NewState();
    const float before = 0.95f;
    previous.resize_uninitialized(4);
    std::memcpy(previous.data(), &before, 4);

    bool changed = true;
    BitStream near;
    float value = 1.0f;
    dynamic_array<uint8_t> kept =
        WriteDelta(near, previous, changed, [&](BitstreamPacker& p) { p.SerializeFloat(value, 0.1f); });
    EXPECT_EQ(near.GetNumberOfBitsUsed(), 1u);
    EXPECT_FALSE(changed);
    float recorded = 0;
    std::memcpy(&recorded, kept.data(), 4);
    EXPECT_EQ(recorded, 0.95f) << "the previous value stays, so drift adds up";

    BitStream far;
    WriteDelta(far, previous, changed, [&](BitstreamPacker& p) { p.SerializeFloat(value, 0.01f); });
    EXPECT_EQ(far.GetNumberOfBitsUsed(), 33u);
    EXPECT_TRUE(changed);

    // Drift: 0.95 kept while 1.0 and 1.04 pass; 1.06 exceeds 0.1 and is sent.
    dynamic_array<uint8_t> state = kept;
    for (float drifted : {1.04f, 1.06f})
    {
        BitStream stream;
        float v = drifted;
        state = WriteDelta(stream, state, changed, [&](BitstreamPacker& p) { p.SerializeFloat(v, 0.1f); });
        EXPECT_EQ(changed, drifted == 1.06f) << drifted;
    }
}

TEST(BitstreamPacker, BooleansCostOneBit)
{
    bool changed = false;
    BitStream plain;
    uint8_t seven = 7;
    {
        BitstreamPacker packer(plain, false);
        packer.SerializeBool(seven);
        EXPECT_TRUE(packer.HasChanged());
    }
    EXPECT_EQ(plain.GetNumberOfBitsUsed(), 1u);
    EXPECT_EQ(plain.GetData()[0], 0x80);

    // With delta: a byte of 7 after a recorded 1 is no change, and the record stays 0 or 1.
    dynamic_array<uint8_t> previous = NewState();
    previous.push_back(1);
    BitStream delta;
    dynamic_array<uint8_t> state =
        WriteDelta(delta, previous, changed, [&](BitstreamPacker& p) { p.SerializeBool(seven); });
    EXPECT_EQ(delta.GetNumberOfBitsUsed(), 1u);
    EXPECT_FALSE(changed);
    ASSERT_EQ(state.size(), 1u);
    EXPECT_EQ(state[0], 1);

    bool off = false;
    BitStream turnedOff;
    state = WriteDelta(turnedOff, state, changed, [&](BitstreamPacker& p) { p.SerializeBool(off); });
    EXPECT_TRUE(changed);
    EXPECT_EQ(state[0], 0);

    BitstreamPacker reader(delta, true);
    bool read = false;
    reader.SerializeBool(read);
    EXPECT_TRUE(read);
}

TEST(BitstreamPacker, ValuesTravelMostSignificantByteFirst)
{
    BitStream stream;
    BitstreamPacker writer(stream, false);
    int32_t value;
    const uint8_t inMemory[] = {4, 3, 2, 1};
    std::memcpy(&value, inMemory, 4);
    writer.SerializeInt(value);
    int16_t shortValue = 0x0506;
    writer.SerializeShort(shortValue);
    uint8_t character = 0x07;
    writer.SerializeChar(character);
    const uint8_t expected[] = {1, 2, 3, 4, 5, 6, 7};
    ASSERT_EQ(stream.GetNumberOfBytesUsed(), 7u);
    EXPECT_EQ(0, std::memcmp(stream.GetData(), expected, 7));

    BitstreamPacker reader(stream, true);
    int32_t intBack = 0;
    int16_t shortBack = 0;
    uint8_t charBack = 0;
    reader.SerializeInt(intBack);
    reader.SerializeShort(shortBack);
    reader.SerializeChar(charBack);
    EXPECT_EQ(intBack, value);
    EXPECT_EQ(shortBack, 0x0506);
    EXPECT_EQ(charBack, 7);
    EXPECT_TRUE(reader.GetSuccess());
}

TEST(BitstreamPacker, ReadsPastTheEndClearTheSuccessFlag)
{
    // Without delta the destination stays as it was.
    const uint8_t bytes[] = {0xab};
    BitStream shortStream(bytes, 1, false);
    BitstreamPacker plain(shortStream, true);
    int32_t untouched = 99;
    plain.SerializeInt(untouched);
    EXPECT_FALSE(plain.GetSuccess());
    EXPECT_EQ(untouched, 99);

    // With delta a missing bit or value gives the previous value.
    dynamic_array<uint8_t> previous = NewState();
    const int32_t before = 42;
    previous.resize_uninitialized(8);
    std::memcpy(previous.data(), &before, 4);
    std::memcpy(previous.data() + 4, &before, 4);
    const uint8_t changedBit[] = {0x80}; // a 1 bit, then too few bits for the value
    BitStream cut(changedBit, 1, false);
    dynamic_array<uint8_t> state = NewState();
    BitstreamPacker delta(cut, &state, previous.data(), int(previous.size()), true);
    int32_t first = 0, second = 0;
    delta.SerializeInt(first);
    delta.SerializeInt(second);
    EXPECT_FALSE(delta.GetSuccess());
    EXPECT_EQ(first, 42);
    EXPECT_EQ(second, 42);
    EXPECT_EQ(state.size(), 8u);

    // A previous state shorter than expected reads as zeros and never fails.
    BitStream zeros;
    zeros.Write0();
    dynamic_array<uint8_t> tiny = NewState();
    tiny.push_back(5);
    dynamic_array<uint8_t> out = NewState();
    BitstreamPacker fromTiny(zeros, &out, tiny.data(), int(tiny.size()), true);
    int32_t zero = 7;
    fromTiny.SerializeInt(zero);
    EXPECT_TRUE(fromTiny.GetSuccess());
    EXPECT_EQ(zero, 0);
}

TEST(BitstreamPacker, StateStringsAndBytes)
{
    BitStream stream;
    dynamic_array<uint8_t> state = NewState();
    {
        BitstreamPacker writer(stream, &state, nullptr, 0, false);
        writer.AppendStateString("hello");
        const uint8_t blob[] = {1, 2, 3};
        writer.AppendStateBytes(blob, 3);
        EXPECT_EQ(writer.GetNewStatePosition(), 4 + 5 + 4 + 3);
    }
    ASSERT_EQ(state.size(), 16u);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u) << "state entries never touch the stream";

    BitstreamPacker reader(stream, nullptr, state.data(), int(state.size()), true);
    std::string text;
    reader.ReadStateString(text);
    EXPECT_EQ(text, "hello");
    const uint8_t* data = nullptr;
    int length = 0;
    ASSERT_TRUE(reader.ReadStateBytes(data, length));
    EXPECT_EQ(length, 3);
    EXPECT_EQ(data, state.data() + 13);
    EXPECT_FALSE(reader.ReadStateBytes(data, length));

    // A damaged length gives nothing and does not read past the record.
    dynamic_array<uint8_t> damaged = NewState();
    damaged.resize_initialized(6, 0);
    const int32_t huge = 0x7fffffff;
    std::memcpy(damaged.data(), &huge, 4);
    BitstreamPacker damagedReader(stream, nullptr, damaged.data(), int(damaged.size()), true);
    text = "old";
    damagedReader.ReadStateString(text);
    EXPECT_EQ(text, "");
    EXPECT_FALSE(damagedReader.ReadStateBytes(data, length));
}

TEST(BitstreamPacker, Vector3IsThreeFloats)
{
    BitStream stream;
    dynamic_array<uint8_t> state = NewState();
    Vector3f v(1.0f, 2.0f, 3.0f);
    {
        BitstreamPacker writer(stream, &state, nullptr, 0, false);
        writer.SerializeVector3(v, 0.0f);
    }
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 3u * 33u);
    EXPECT_EQ(state.size(), 12u);
    dynamic_array<uint8_t> received = NewState();
    BitstreamPacker reader(stream, &received, nullptr, 0, true);
    Vector3f back;
    reader.SerializeVector3(back, 0.0f);
    EXPECT_EQ(back, v);
    EXPECT_EQ(0, std::memcmp(received.data(), state.data(), 12));
}
