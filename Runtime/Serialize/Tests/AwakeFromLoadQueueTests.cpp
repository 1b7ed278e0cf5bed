#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"

namespace
{
// (instance identifier, what happened: mode of an awake, or -1 for a consistency check)
std::vector<std::pair<int, int>>& Events()
{
    static std::vector<std::pair<int, int>> events;
    return events;
}

std::map<int, int>& ExecutionOrders()
{
    static std::map<int, int> orders;
    return orders;
}

class QueueObject : public Object
{
public:
    explicit QueueObject(MemoryLabel label, int classID) : Object(label), m_ClassID(classID) {}
    int GetClassID() const override { return m_ClassID; }
    void AwakeAfterLoad(int mode) override { Events().emplace_back(GetInstanceID(), mode); }
    void CheckConsistency() override { Events().emplace_back(GetInstanceID(), -1); }

private:
    int m_ClassID;
};

int ExecutionOrderOf(int instanceID)
{
    auto found = ExecutionOrders().find(instanceID);
    return found != ExecutionOrders().end() ? found->second : 0;
}
} // namespace

class AwakeFromLoadQueueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassRegistry();
        Events().clear();
        ExecutionOrders().clear();
        SetScriptExecutionOrderFunction(&ExecutionOrderOf);
    }
    void TearDown() override
    {
        SetScriptExecutionOrderFunction(nullptr);
        for (Object* object : m_Objects)
            Object::DeleteObjectNow(object);
    }

    QueueObject& Make(int classID)
    {
        Object* object = Object::AssignNewInstanceID(
            NewObjectWithLabel<QueueObject>(kMemBaseObject, kMemBaseObject, classID));
        m_Objects.push_back(object);
        return static_cast<QueueObject&>(*object);
    }
    void Destroy(Object& object)
    {
        m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), &object));
        Object::DeleteObjectNow(&object);
    }
    static std::vector<int> AwokenIDs()
    {
        std::vector<int> ids;
        for (auto& event : Events())
            if (event.second != -1) ids.push_back(event.first);
        return ids;
    }

    std::vector<Object*> m_Objects;
};

TEST_F(AwakeFromLoadQueueTest, ClassesGoToTheirBuckets)
{
    const std::pair<int, int> cases[] = {
        {95, 8},                                        // Animator, a component, still goes to its own bucket
        {114, 9}, {156, 1}, {50, 5},  {54, 5}, {53, 6}, // Collider2D
        {1, 7},   {223, 3}, {224, 4}, {4, 7},           // Transform derives from Component
        {6, 0},                                         // a global manager
        {3, 0},                                         // a level manager
        {49, 2},                                        // an asset
    };
    for (const auto& [classID, bucket] : cases)
        EXPECT_EQ(AwakeFromLoadQueue::DetermineQueueIndex(classID), bucket) << classID;
}

TEST_F(AwakeFromLoadQueueTest, AwakesBucketByBucketInAddOrderWithConsistencyChecksFirst)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    QueueObject& component = Make(4);
    QueueObject& asset = Make(49);
    QueueObject& manager = Make(6);
    QueueObject& gameObject = Make(1);
    QueueObject& body = Make(54);
    queue.Add(component);
    queue.Add(asset);
    queue.Add(manager);
    queue.Add(gameObject);
    queue.Add(body);
    queue.AwakeFromLoad(7, true);

    const std::vector<std::pair<int, int>> expected = {
        {manager.GetInstanceID(), -1},   {manager.GetInstanceID(), 7},     {asset.GetInstanceID(), -1},
        {asset.GetInstanceID(), 7},      {body.GetInstanceID(), -1},       {body.GetInstanceID(), 7},
        {component.GetInstanceID(), -1}, {gameObject.GetInstanceID(), -1}, {component.GetInstanceID(), 7},
        {gameObject.GetInstanceID(), 7},
    };
    EXPECT_EQ(Events(), expected);
}

TEST_F(AwakeFromLoadQueueTest, ScriptsAwakeInExecutionOrderAndLargerIdentifierFirstOnTies)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    QueueObject& first = Make(114); // the largest identifier: made first
    QueueObject& second = Make(114);
    QueueObject& early = Make(114);
    QueueObject& third = Make(114);
    ExecutionOrders()[early.GetInstanceID()] = -100;
    ExecutionOrders()[third.GetInstanceID()] = 50;
    queue.Add(third);
    queue.Add(second);
    queue.Add(first);
    queue.Add(early);
    queue.AwakeFromLoad(2, false);
    const std::vector<int> expected = {early.GetInstanceID(), first.GetInstanceID(), second.GetInstanceID(),
                                       third.GetInstanceID()};
    EXPECT_EQ(AwokenIDs(), expected);
}

TEST_F(AwakeFromLoadQueueTest, SortedPassRepairsEveryObjectThenWakesEachBucketByIdentifierWithMode3)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    QueueObject& a = Make(49);
    QueueObject& b = Make(49);
    QueueObject& script = Make(114);
    queue.Add(a);
    queue.Add(script);
    queue.Add(b);
    queue.AwakeSortedByInstanceID();
    // Run-time identifiers fall: b < a. No object wakes before all are repaired.
    const std::vector<std::pair<int, int>> expected = {
        {b.GetInstanceID(), -1}, {a.GetInstanceID(), -1}, {script.GetInstanceID(), -1},
        {b.GetInstanceID(), 3},  {a.GetInstanceID(), 3},  {script.GetInstanceID(), 3}};
    EXPECT_EQ(Events(), expected);
}

TEST_F(AwakeFromLoadQueueTest, ObjectsDestroyedAfterAddAreSkipped)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    QueueObject& kept = Make(49);
    QueueObject& gone = Make(49);
    queue.Add(kept);
    queue.Add(gone);
    Destroy(gone);
    queue.AwakeFromLoad(0, true);
    queue.AwakeSortedByInstanceID();
    for (auto& event : Events())
        EXPECT_EQ(event.first, kept.GetInstanceID());
    EXPECT_EQ(Events().size(), 4u);
}

TEST_F(AwakeFromLoadQueueTest, ReserveLeavesTheManagerBucketToGrowOnDemand)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Reserve(16);
    EXPECT_EQ(queue.GetQueueCapacity(0), 0u);
    for (int bucket = 1; bucket < AwakeFromLoadQueue::kMaxQueues; ++bucket)
        EXPECT_GE(queue.GetQueueCapacity(bucket), 16u);
    queue.Add(Make(6));
    EXPECT_EQ(queue.GetQueue(0).size(), 1u);
    queue.Clear();
    EXPECT_EQ(queue.GetQueue(0).size(), 0u);
    EXPECT_EQ(queue.GetQueueCapacity(1), 0u);
}

TEST_F(AwakeFromLoadQueueTest, RegisteringRefreshesTheClassOfEveryItem)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    QueueObject& object = Make(49);
    queue.Add(object);
    queue.RegisterObjectsInInstanceIDMap();
    EXPECT_EQ(queue.GetQueue(2)[0].classID, 49);
    EXPECT_EQ(PPtrToObject(object.GetInstanceID()), &object);
}
