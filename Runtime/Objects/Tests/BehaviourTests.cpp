#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer.h"

namespace
{
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// A behaviour that joins the three per-frame managers in one queue and records every call.
class RecordingBehaviour : public Behaviour
{
public:
    RecordingBehaviour(MemoryLabel label, const char* name, int queue)
        : Behaviour(label), m_Name(name), m_Queue(queue), m_Update(this), m_Fixed(this), m_Late(this)
    {
    }
    int GetClassID() const override { return kQorvaxBehaviourClassID; }

    void Update() override { Step("Update"); }
    void FixedUpdate() override { Step("FixedUpdate"); }
    void LateUpdate() override { Step("LateUpdate"); }
    void AddToManager() override
    {
        Calls().push_back(m_Name + ".Add" + (IsActiveAndEnabled() ? "+" : "-"));
        GetBehaviourManager()->AddBehaviour(m_Update, m_Queue);
        GetFixedBehaviourManager()->AddBehaviour(m_Fixed, m_Queue);
        GetLateBehaviourManager()->AddBehaviour(m_Late, m_Queue);
    }
    void RemoveFromManager() override
    {
        Calls().push_back(m_Name + ".Remove" + (IsActiveAndEnabled() ? "+" : "-"));
        m_Update.RemoveFromList();
        m_Fixed.RemoveFromList();
        m_Late.RemoveFromList();
    }

    std::function<void()> onUpdate;

private:
    void Step(const char* what)
    {
        Calls().push_back(m_Name + "." + what);
        if (onUpdate && std::string(what) == "Update")
            onUpdate();
    }

    std::string m_Name;
    int m_Queue;
    BehaviourListNode m_Update, m_Fixed, m_Late;
};

class BehaviourFixture : public ::testing::Test
{
protected:
    void SetUp() override { Calls().clear(); }
    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyGameObjectAndComponents(gameObject);
        Calls().clear();
    }

    RecordingBehaviour* Make(const char* name, int queue = 0, bool active = true)
    {
        GameObject* gameObject = NewGameObject(name);
        m_GameObjects.push_back(gameObject);
        if (active)
            gameObject->Activate();
        RecordingBehaviour* behaviour =
            NewObjectWithLabel<RecordingBehaviour>(kMemBaseObject, kMemBaseObject, name, queue);
        Object::AssignNewInstanceID(behaviour);
        gameObject->AddComponentInternal(behaviour);
        return behaviour;
    }

    // The steps a pass called, without the registrations made meanwhile.
    std::vector<std::string> Pass(BaseBehaviourManager* manager)
    {
        Calls().clear();
        manager->Update();
        std::vector<std::string> steps;
        for (const std::string& call : Calls())
            if (call.find("Update") != std::string::npos)
                steps.push_back(call);
        Calls().clear();
        return steps;
    }

    std::vector<GameObject*> m_GameObjects;
};

using Strings = std::vector<std::string>;
} // namespace

TEST_F(BehaviourFixture, RegistrationFollowsEnabledAndActive)
{
    EXPECT_NE(GetUpdateManager(), nullptr);
    RecordingBehaviour* b = Make("b");
    EXPECT_TRUE(b->IsActiveAndEnabled());
    // The flag changes before the virtual call.
    EXPECT_EQ(Calls(), Strings{"b.Add+"});

    Calls().clear();
    b->SetEnabled(true);
    EXPECT_TRUE(Calls().empty());
    b->SetEnabled(false);
    EXPECT_EQ(Calls(), Strings{"b.Remove-"});
    EXPECT_FALSE(b->GetEnabled());

    RecordingBehaviour* sleeping = Make("sleeping", 0, false);
    EXPECT_TRUE(sleeping->GetEnabled());
    EXPECT_FALSE(sleeping->IsActiveAndEnabled());
    Calls().clear();
    sleeping->GetGameObject().Activate();
    EXPECT_TRUE(sleeping->IsActiveAndEnabled());
    sleeping->GetGameObject().SetActive(false);
    EXPECT_FALSE(sleeping->IsActiveAndEnabled());
    EXPECT_EQ(Calls(), (Strings{"sleeping.Add+", "sleeping.Remove-"}));

    RecordingBehaviour* loose =
        NewObjectWithLabel<RecordingBehaviour>(kMemBaseObject, kMemBaseObject, "loose", 0);
    Object::AssignNewInstanceID(loose);
    loose->SetEnabled(false);
    loose->SetEnabled(true);
    loose->AwakeAfterLoad(0);
    EXPECT_FALSE(loose->IsActiveAndEnabled());
    Object::DeleteObjectNow(loose);
}

TEST_F(BehaviourFixture, QueuesRunInIndexOrderAndEachManagerCallsItsStep)
{
    Make("ten", 10);
    Make("minusFive", -5);
    Make("zero", 0);
    Make("zeroToo", 0);
    EXPECT_EQ(Pass(GetBehaviourManager()), (Strings{"minusFive.Update", "zero.Update", "zeroToo.Update", "ten.Update"}));
    EXPECT_EQ(Pass(GetFixedBehaviourManager()),
              (Strings{"minusFive.FixedUpdate", "zero.FixedUpdate", "zeroToo.FixedUpdate", "ten.FixedUpdate"}));
    EXPECT_EQ(Pass(GetLateBehaviourManager()),
              (Strings{"minusFive.LateUpdate", "zero.LateUpdate", "zeroToo.LateUpdate", "ten.LateUpdate"}));
    EXPECT_TRUE(Pass(GetUpdateManager()).empty());
}

TEST_F(BehaviourFixture, ChangesDuringAPass)
{
    RecordingBehaviour* first = Make("first");
    RecordingBehaviour* second = Make("second");
    RecordingBehaviour* third = Make("third");
    RecordingBehaviour* late = Make("late", 50);
    late->SetEnabled(false);
    RecordingBehaviour* newQueue = Make("newQueue", 7, false);
    Pass(GetBehaviourManager());

    // Disabling a later behaviour skips it; enabling one (even in a queue not yet visited, or in
    // a queue created now) waits for the next pass; disabling and re-enabling oneself moves to
    // the end of one's queue.
    first->onUpdate = [&] {
        second->SetEnabled(false);
        late->SetEnabled(true);
        newQueue->GetGameObject().Activate();
        first->SetEnabled(false);
        first->SetEnabled(true);
    };
    EXPECT_EQ(Pass(GetBehaviourManager()), (Strings{"first.Update", "third.Update"}));
    first->onUpdate = nullptr;
    EXPECT_EQ(Pass(GetBehaviourManager()), (Strings{"third.Update", "first.Update", "newQueue.Update", "late.Update"}));

    // A behaviour destroyed mid-pass by an earlier one is not called.
    third->onUpdate = [&] {
        GameObject* gameObject = &first->GetGameObject();
        gameObject->GetComponentContainerInternal().clear();
        first->Deactivate(1);
        Object::DeleteObjectNow(first);
        first = nullptr;
    };
    EXPECT_EQ(Pass(GetBehaviourManager()), (Strings{"third.Update", "newQueue.Update", "late.Update"}));
}

TEST(BehaviourManagers, DestroyingAManagerWithRegisteredNodesFreesOnlyItsHeads)
{
    BehaviourManager manager;
    BehaviourListNode a, b;
    manager.AddBehaviour(a, 3);
    manager.AddBehaviour(b, -3);
    manager.AddBehaviour(a, 4);
    EXPECT_EQ(manager.GetQueueCount(), 3u);
    {
        BehaviourManager other;
        other.AddBehaviour(b, 0);
    }
    EXPECT_FALSE(b.IsInList());
    EXPECT_TRUE(a.IsInList());
}

TEST_F(BehaviourFixture, EnabledIsOneByteAlignedToFour)
{
    RecordingBehaviour* b = Make("stored");
    b->SetEnabled(false);
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer write(0);
    write.SetupWrite(writer);
    b->TransferBinaryWrite(write);
    write.CompleteWriting();
    // The game object reference (4 + 8 bytes), then the flag and three bytes of padding.
    ASSERT_EQ(buffer.size(), 16u);
    EXPECT_EQ(buffer[12], 0);

    buffer[12] = 1;
    MemoryCacheReader reader(buffer);
    BinaryReadTransfer read(0);
    read.SetupRead(reader, 0, buffer.size());
    b->TransferBinaryRead(read);
    EXPECT_EQ(read.EndReading(), 16u);
    EXPECT_TRUE(b->GetEnabled());
    // Reading stores the flag only; registration follows at the next awake.
    EXPECT_FALSE(b->IsActiveAndEnabled());
    b->AwakeAfterLoad(kDefaultAwakeMode);
    EXPECT_TRUE(b->IsActiveAndEnabled());
}
