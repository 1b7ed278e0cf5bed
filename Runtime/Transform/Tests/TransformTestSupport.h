#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"

// One message seen by a ChangeRecorder: the game object's name, the message and its mask (the
// mask only for OnTransformChanged, else -1).
struct RecordedMessage
{
    std::string gameObject;
    std::string message;
    int mask;

    bool operator==(const RecordedMessage& o) const
    {
        return gameObject == o.gameObject && message == o.message && mask == o.mask;
    }
};
std::ostream& operator<<(std::ostream& out, const RecordedMessage& message);

std::vector<RecordedMessage>& RecordedMessages();

// A component of a class without an engine implementation (MeshFilter) whose message handlers
// record every transform message its game object receives.
class ChangeRecorder : public Component
{
public:
    enum { kRecorderClassID = 33 };
    explicit ChangeRecorder(MemoryLabel label) : Component(label) {}
    int GetClassID() const override { return kRecorderClassID; }
};

// Collects logged messages while alive.
class TransformLogCapture
{
public:
    TransformLogCapture();
    ~TransformLogCapture();
    const std::vector<std::string>& Messages() const { return m_Messages; }

private:
    static void Callback(const char* message, const char*, int, bool);
    std::vector<std::string> m_Messages;
};

// Builds game objects with a Transform or a RectTransform and frees them at the end of a test.
class TransformFixture : public ::testing::Test
{
protected:
    void TearDown() override;

    Transform* Make(const char* name, Transform* parent = nullptr, bool withRecorder = false);
    UI::RectTransform* MakeRect(const char* name, Transform* parent = nullptr, bool withRecorder = false);
    // Sends and clears whatever the new Transforms still hold pending, then forgets the messages.
    void Settle();

    std::vector<GameObject*> m_GameObjects;

private:
    Transform* MakeWithClass(int classID, const char* name, Transform* parent, bool withRecorder);
};
