#pragma once
// The engine's class, message and manager tables for the clip tests, a record of the motion
// messages that text assets (standing in for a clip's users) receive, and stored-layout reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Serialize/Tests/ObjectStoredForm.h"
#include "Runtime/Serialize/TypeTree.h"

namespace clip_tests
{
// (receiver instance ID, message name), in delivery order.
struct ReceivedMessage
{
    int receiver;
    std::string message;
    bool operator==(const ReceivedMessage&) const = default;
};
std::vector<ReceivedMessage>& ReceivedMotionMessages();

// The class that hears a motion's messages in these tests.
inline constexpr int kUserClassID = 49;

class ClipWorld : public ::testing::Test
{
protected:
    void SetUp() override { ReceivedMotionMessages().clear(); }
    void TearDown() override;

    AnimationClip& NewClip(const char* name = "Clip");
    // An object of kUserClassID, destroyed with the world.
    Object& NewUser();

    std::vector<int> m_Objects;
};

// Reads bytes stored under `tree` (the layout of some stored version) into the clip.
void ReadStoredLayout(AnimationClip& clip, const std::vector<UInt8>& bytes, const TypeTree& tree);
} // namespace clip_tests
