#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Settings/GUIEventManager.h"

namespace
{
InputEvent MakeEvent(int type, int display, const char* command = nullptr)
{
    InputEvent event(display);
    event.type = type;
    event.keyCode = 13;
    event.mousePosition = Vector2f(3, 4);
    event.SetCommandName(command);
    return event;
}

class GUIEventManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RunInitCallbacks();
        GetGUIEventManager().Clear();
    }
    void TearDown() override { GetGUIEventManager().Clear(); }
};
} // namespace

TEST_F(GUIEventManagerTest, FreshEventsAndType16AreNotQueued)
{
    GUIEventManager& queue = GetGUIEventManager();
    queue.QueueEvent(InputEvent(0));
    queue.QueueEvent(MakeEvent(16, 0));
    EXPECT_EQ(queue.GetEventCount(), 0);
    queue.QueueEvent(MakeEvent(4, 0));
    EXPECT_EQ(queue.GetEventCount(), 1);
}

TEST_F(GUIEventManagerTest, TakenEventIsAnEqualRecordWithItsOwnCommandName)
{
    GUIEventManager& queue = GetGUIEventManager();
    InputEvent original = MakeEvent(14, 2, "Copy");
    queue.QueueEvent(original);
    original.SetCommandName("Changed");

    InputEvent taken(5);
    taken.SetCommandName("previous");
    ASSERT_TRUE(queue.GetNextEvent(taken));
    EXPECT_EQ(taken.type, 14);
    EXPECT_EQ(taken.displayIndex, 2);
    EXPECT_EQ(taken.keyCode, 13);
    EXPECT_EQ(taken.mousePosition, Vector2f(3, 4));
    ASSERT_NE(taken.commandName, nullptr);
    EXPECT_STREQ(taken.commandName, "Copy");
    EXPECT_NE(taken.commandName, original.commandName);
    EXPECT_EQ(queue.GetEventCount(), 0);
    EXPECT_FALSE(queue.GetNextEvent(taken));
    EXPECT_STREQ(taken.commandName, "Copy");
}

TEST_F(GUIEventManagerTest, IndexesLastOfADisplayAndRemoval)
{
    GUIEventManager& queue = GetGUIEventManager();
    queue.QueueEvent(MakeEvent(1, 0));
    queue.QueueEvent(MakeEvent(2, 1));
    queue.QueueEvent(MakeEvent(3, 0));
    ASSERT_EQ(queue.GetEventCount(), 3);
    EXPECT_EQ(queue.GetEventAtIndex(0).type, 1);

    const InputEvent* last = queue.GetLastEventForDisplay(0);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->type, 3);
    EXPECT_EQ(queue.GetLastEventForDisplay(7), nullptr);

    queue.RemoveEventAtIndex(1);
    ASSERT_EQ(queue.GetEventCount(), 2);
    EXPECT_EQ(queue.GetEventAtIndex(0).type, 1);
    EXPECT_EQ(queue.GetEventAtIndex(1).type, 3);
    queue.RemoveEventAtIndex(5);
    EXPECT_EQ(queue.GetEventCount(), 2);
    queue.Clear();
    EXPECT_EQ(queue.GetEventCount(), 0);
}

TEST_F(GUIEventManagerTest, CopyAndAssignmentOwnTheirText)
{
    InputEvent a = MakeEvent(4, 0, "Paste");
    InputEvent b(a);
    EXPECT_NE(a.commandName, b.commandName);
    EXPECT_STREQ(b.commandName, "Paste");
    InputEvent c(1);
    c = a;
    const InputEvent& itself = c;
    c = itself; // self-assignment keeps the command name
    EXPECT_STREQ(c.commandName, "Paste");
    a = InputEvent(3);
    EXPECT_EQ(a.commandName, nullptr);
    EXPECT_EQ(a.type, 11);
    EXPECT_EQ(a.displayIndex, 3);
}
