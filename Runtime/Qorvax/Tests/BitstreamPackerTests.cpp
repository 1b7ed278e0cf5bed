#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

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

TEST(BitstreamPacker, ZerosAgainstAnEmptyPreviousStateCostOneBitEach)
{
    // The first state of a view: every value is compared with zero (or the empty string).
    BitStream stream;
    dynamic_array<uint8_t> state = NewState();
    bool changed = true;
    uint8_t flag = 0, byte = 0;
    int16_t shortValue = 0;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    Vector3f vector(0.0f, 0.0f, 0.0f);
    Quaternionf rotation(0.0f, 0.0f, 0.0f, 0.0f);
    std::string text;
    {
        BitstreamPacker writer(stream, &state, nullptr, 0, false);
        writer.SerializeBool(flag);
        writer.SerializeChar(byte);
        writer.SerializeShort(shortValue);
        writer.SerializeInt(intValue);
        writer.SerializeFloat(floatValue, 0.0f);
        writer.SerializeVector3(vector, 0.0f);
        writer.SerializeQuaternion(rotation, 0.0f);
        writer.SerializeString(text);
        changed = writer.HasChanged();
    }
    const uint32_t values = 1 + 1 + 1 + 1 + 1 + 3 + 4 + 1;
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), values);
    for (uint32_t i = 0; i < values; ++i)
        EXPECT_EQ(stream.GetData()[i / 8] & (0x80 >> (i % 8)), 0) << i;
    EXPECT_FALSE(changed);
    EXPECT_EQ(state.size(), size_t(1 + 1 + 2 + 4 + 4 + 12 + 16 + 4));

    // The receiver, from an empty record too, reads zeros.
    dynamic_array<uint8_t> received = NewState();
    BitstreamPacker reader(stream, &received, nullptr, 0, true);
    flag = byte = 9;
    shortValue = 9;
    intValue = 9;
    floatValue = 9.0f;
    vector = Vector3f(9.0f, 9.0f, 9.0f);
    rotation = Quaternionf(9.0f, 9.0f, 9.0f, 9.0f);
    text = "nine";
    reader.SerializeBool(flag);
    reader.SerializeChar(byte);
    reader.SerializeShort(shortValue);
    reader.SerializeInt(intValue);
    reader.SerializeFloat(floatValue, 0.0f);
    reader.SerializeVector3(vector, 0.0f);
    reader.SerializeQuaternion(rotation, 0.0f);
    reader.SerializeString(text);
    EXPECT_TRUE(reader.GetSuccess());
    EXPECT_EQ(flag + byte + shortValue + intValue, 0);
    EXPECT_EQ(floatValue, 0.0f);
    EXPECT_EQ(vector, Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(rotation.x + rotation.y + rotation.z + rotation.w, 0.0f);
    EXPECT_EQ(text, "");
    ASSERT_EQ(received.size(), state.size());
    EXPECT_EQ(0, std::memcmp(received.data(), state.data(), state.size()));
}

TEST(BitstreamPacker, AFloatMovedByExactlyTheMaximumDifferenceIsNotSent)
{
    dynamic_array<uint8_t> previous = NewState();
    const float before[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    previous.resize_uninitialized(sizeof(before));
    std::memcpy(previous.data(), before, sizeof(before));
    struct Case
    {
        float moved;
        uint32_t bits;
    };
    // 1.0 + 0.5 and 1.0 - 0.5 are exact in binary, so the difference is exactly 0.5.
    const Case cases[] = {{1.5f, 1}, {0.5f, 1}, {std::nextafter(1.5f, 2.0f), 33}, {1.75f, 33}};
    for (const Case& c : cases)
    {
        bool changed = false;
        BitStream stream;
        float value = c.moved;
        WriteDelta(stream, previous, changed, [&](BitstreamPacker& p) { p.SerializeFloat(value, 0.5f); });
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits) << c.moved;
        EXPECT_EQ(changed, c.bits != 1) << c.moved;

        // A quaternion compares each component alike: here only x moves.
        BitStream quaternionStream;
        Quaternionf rotation(c.moved, 2.0f, 3.0f, 4.0f);
        WriteDelta(quaternionStream, previous, changed,
                   [&](BitstreamPacker& p) { p.SerializeQuaternion(rotation, 0.5f); });
        EXPECT_EQ(quaternionStream.GetNumberOfBitsUsed(), c.bits + 3) << c.moved;
    }
}

TEST(BitstreamPacker, ABoolCostsOneBitAndIsWrittenOnlyWhenItChanged)
{
    struct Case
    {
        uint8_t previous;
        bool value;
        bool changed;
    };
    const Case cases[] = {{0, false, false}, {0, true, true}, {1, true, false}, {1, false, true}};
    for (const Case& c : cases)
    {
        dynamic_array<uint8_t> previous = NewState();
        previous.push_back(c.previous);
        BitStream stream;
        bool changed = false;
        bool value = c.value;
        dynamic_array<uint8_t> state =
            WriteDelta(stream, previous, changed, [&](BitstreamPacker& p) { p.SerializeBool(value); });
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1u) << int(c.previous) << c.value;
        EXPECT_EQ((stream.GetData()[0] & 0x80) != 0, c.value);
        EXPECT_EQ(changed, c.changed) << int(c.previous) << c.value;
        ASSERT_EQ(state.size(), 1u);
        EXPECT_EQ(state[0], c.value ? 1 : 0);
    }
}

TEST(BitstreamPacker, AnIntAfterAChangedStringIsComparedWithTheIntRecordedAfterTheString)
{
    auto pass = [](BitStream& stream, const dynamic_array<uint8_t>& previous, std::string text,
                   int32_t number, bool& changed)
    {
        return WriteDelta(stream, previous, changed,
                          [&](BitstreamPacker& p)
                          {
                              p.SerializeString(text);
                              p.SerializeInt(number);
                          });
    };
    bool changed = false;
    BitStream first;
    const dynamic_array<uint8_t> firstState = pass(first, NewState(), "abc", 7, changed);
    EXPECT_TRUE(changed);
    // The record: the string's 4-byte length and bytes, then the int, in memory order.
    const uint8_t expected[] = {3, 0, 0, 0, 'a', 'b', 'c', 7, 0, 0, 0};
    ASSERT_EQ(firstState.size(), sizeof(expected));
    EXPECT_EQ(0, std::memcmp(firstState.data(), expected, sizeof(expected)));
    EXPECT_EQ(first.GetNumberOfBitsUsed(), 1u + 16 + 24 + 1 + 32);

    // The next pass changes the string only: the int still costs one bit.
    BitStream second;
    const dynamic_array<uint8_t> secondState = pass(second, firstState, "wxyz", 7, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(second.GetNumberOfBitsUsed(), 1u + 16 + 32 + 1);
    const uint8_t expectedSecond[] = {4, 0, 0, 0, 'w', 'x', 'y', 'z', 7, 0, 0, 0};
    ASSERT_EQ(secondState.size(), sizeof(expectedSecond));
    EXPECT_EQ(0, std::memcmp(secondState.data(), expectedSecond, sizeof(expectedSecond)));

    // The receiver, holding the first record, reads both.
    dynamic_array<uint8_t> received = NewState();
    BitstreamPacker reader(second, &received, firstState.data(), int(firstState.size()), true);
    std::string text;
    int32_t number = 0;
    reader.SerializeString(text);
    reader.SerializeInt(number);
    EXPECT_TRUE(reader.GetSuccess());
    EXPECT_EQ(text, "wxyz");
    EXPECT_EQ(number, 7);
    EXPECT_EQ(received.size(), secondState.size());

    BitStream third;
    pass(third, secondState, "wxyz", 7, changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(third.GetNumberOfBitsUsed(), 2u);
}

TEST(BitstreamPacker, WithoutDeltaEveryMemberWrites)
{
    // A previous state without a new-state record still means no delta.
    const uint8_t previous[64] = {};
    std::vector<std::function<void(BitstreamPacker&)>> members = {
        [](BitstreamPacker& p)
        {
            bool b = false;
            p.SerializeBool(b);
        },
        [](BitstreamPacker& p)
        {
            uint8_t c = 0;
            p.SerializeChar(c);
        },
        [](BitstreamPacker& p)
        {
            int16_t s = 0;
            p.SerializeShort(s);
        },
        [](BitstreamPacker& p)
        {
            int32_t i = 0;
            p.SerializeInt(i);
        },
        [](BitstreamPacker& p)
        {
            float f = 0;
            p.SerializeFloat(f, 1.0f);
        },
        [](BitstreamPacker& p)
        {
            Vector3f v(0, 0, 0);
            p.SerializeVector3(v, 1.0f);
        },
        [](BitstreamPacker& p)
        {
            Quaternionf q(0, 0, 0, 0);
            p.SerializeQuaternion(q, 1.0f);
        },
        [](BitstreamPacker& p)
        {
            std::string t;
            p.SerializeString(t);
        },
        [](BitstreamPacker& p)
        {
            uint8_t bytes[2] = {};
            p.SerializeBytes(bytes, 2);
        },
    };
    const uint32_t bits[] = {1, 8, 16, 32, 32, 96, 128, 16, 16};
    for (size_t i = 0; i < members.size(); ++i)
    {
        BitStream plain, withPrevious;
        BitstreamPacker a(plain, false);
        BitstreamPacker b(withPrevious, nullptr, previous, int(sizeof(previous)), false);
        EXPECT_FALSE(a.HasChanged());
        EXPECT_FALSE(b.HasDeltaState());
        members[i](a);
        members[i](b);
        EXPECT_TRUE(a.HasChanged()) << i;
        EXPECT_TRUE(b.HasChanged()) << i;
        EXPECT_EQ(plain.GetNumberOfBitsUsed(), bits[i]) << i;
        EXPECT_EQ(withPrevious.GetNumberOfBitsUsed(), bits[i]) << i;
    }
}

TEST(BitstreamPacker, StringsThatCannotBeReadLeaveTheSuccessFlag)
{
    // A length of 5000 passes the compressor's limit.
    BitStream tooLong;
    tooLong.Write(uint16_t(5000));
    BitstreamPacker plain(tooLong, true);
    std::string text = "old";
    plain.SerializeString(text);
    EXPECT_EQ(text, "") << "without delta it becomes empty";
    EXPECT_TRUE(plain.GetSuccess());

    // With delta the previous text stays, whether the change bit or the string is missing.
    dynamic_array<uint8_t> previous = NewState();
    {
        BitStream unused;
        BitstreamPacker recorder(unused, &previous, nullptr, 0, false);
        recorder.AppendStateString("kept");
    }
    BitStream changedButCut;
    changedButCut.Write1();
    changedButCut.Write(uint16_t(10));
    changedButCut.Write(uint8_t('x'));
    BitStream empty;
    for (BitStream* stream : {&changedButCut, &empty})
    {
        dynamic_array<uint8_t> received = NewState();
        BitstreamPacker reader(*stream, &received, previous.data(), int(previous.size()), true);
        text = "other";
        reader.SerializeString(text);
        EXPECT_EQ(text, "kept");
        EXPECT_TRUE(reader.GetSuccess());
        ASSERT_EQ(received.size(), previous.size()) << "recorded once";
        EXPECT_EQ(0, std::memcmp(received.data(), previous.data(), previous.size()));
    }
}

TEST(BitstreamPacker, AShortByteBlockReadClearsTheSuccessFlag)
{
    const uint8_t bytes[] = {1, 2, 3};
    BitStream stream(bytes, sizeof(bytes), false);
    BitstreamPacker reader(stream, true);
    uint8_t block[4] = {9, 9, 9, 9};
    reader.SerializeBytes(block, 4);
    EXPECT_FALSE(reader.GetSuccess());
    EXPECT_EQ(block[0], 9) << "the buffer is left as it was";
    EXPECT_EQ(stream.GetReadOffset(), 0u);

    BitstreamPacker whole(stream, true);
    whole.SerializeBytes(block, 3);
    EXPECT_TRUE(whole.GetSuccess());
    EXPECT_EQ(0, std::memcmp(block, bytes, 3));

    BitstreamPacker negative(stream, true);
    negative.SerializeBytes(block, -1);
    EXPECT_FALSE(negative.GetSuccess());
}
