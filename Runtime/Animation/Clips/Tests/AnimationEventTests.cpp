#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/Clips/AnimationEvent.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"

namespace
{
std::vector<AnimationEvent> EventsAt(std::initializer_list<float> times)
{
    std::vector<AnimationEvent> events;
    for (float t : times)
    {
        events.emplace_back();
        events.back().time = t;
    }
    return events;
}
} // namespace

TEST(AnimationEvents, ThePassedIntervalDecidesWhichFireAndInWhatOrder)
{
    struct Case
    {
        float from, to;
        bool reverse;
        std::vector<float> fired;
    };
    const Case cases[] = {
        {0.3f, 0.5f, false, {0.5f}},
        {0.5f, 0.2f, true, {0.3f, 0.2f}},
        {0.5f, 0.3f, true, {0.3f}},
        {0.6f, 0.3f, false, {0.8f, 0.2f}}, // wrapped over the end: 0.3 itself stays
        {0.3f, 0.6f, true, {0.2f, 0.8f}},  // wrapped over the start
        {0.0f, 1.0f, false, {0.2f, 0.3f, 0.5f, 0.8f}},
        {1.0f, 0.0f, true, {0.8f, 0.5f, 0.3f, 0.2f}},
        {0.5f, 0.5f, false, {}},
        {0.5f, 0.5f, true, {}},
        {0.8f, 0.9f, false, {}}, // a time equal to from never fires
    };
    std::vector<float> fired;
    const std::vector<AnimationEvent> three = EventsAt({0.2f, 0.5f, 0.8f});
    const auto record = [&](const AnimationEvent& e) { fired.push_back(e.time); };
    ForEachPassedEvent(three, 0.2f, 0.5f, false, record);
    EXPECT_EQ(fired, std::vector<float>{0.5f});
    fired.clear();
    ForEachPassedEvent(three, 0.5f, 0.2f, true, record);
    EXPECT_EQ(fired, std::vector<float>{0.2f});

    const std::vector<AnimationEvent> events = EventsAt({0.2f, 0.3f, 0.5f, 0.8f});
    for (const Case& c : cases)
    {
        fired.clear();
        ForEachPassedEvent(events, c.from, c.to, c.reverse, record);
        EXPECT_EQ(fired, c.fired) << c.from << " -> " << c.to << (c.reverse ? " reverse" : "");
    }
}

TEST(AnimationEvents, TheStoredRecordPadsItsStringsAndRoundTrips)
{
    AnimationEvent event;
    event.time = 1.5f;
    event.functionName = "Step";
    event.data = "left";
    event.floatParameter = 0.25f;
    event.intParameter = -3;
    event.messageOptions = 1;
    dynamic_array<UInt8> bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer write(0);
    write.SetupWrite(writer);
    write.Transfer(event, "event");
    write.CompleteWriting();
    // time, "Step" (4 + 4), "left" (4 + 4), reference (4 + 8), three numbers.
    EXPECT_EQ(bytes.size(), 4u + 8u + 8u + 12u + 12u);

    AnimationEvent read;
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(0);
    transfer.SetupRead(reader, 0, bytes.size());
    transfer.Transfer(read, "event");
    EXPECT_EQ(transfer.EndReading(), bytes.size());
    EXPECT_EQ(read.time, 1.5f);
    EXPECT_EQ(read.functionName, "Step");
    EXPECT_EQ(read.data, "left");
    EXPECT_EQ(read.floatParameter, 0.25f);
    EXPECT_EQ(read.intParameter, -3);
    EXPECT_EQ(read.messageOptions, 1);
}
