#include <gtest/gtest.h>

#include <set>
#include <type_traits>
#include <vector>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/CopySerialized.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"

namespace
{
const char kTypesDiffer[] = "Source and Destination Types do not match";

// A component with a few values; remembers its after-load modes.
class CopyComponent : public Tovra::Component
{
    DECLARE_OBJECT_CLASS(CopyComponent, Tovra::Component, 1011, "CopyComponent")
public:
    explicit CopyComponent(MemoryLabel label) : Component(label) {}
    DECLARE_OBJECT_SERIALIZE()
    void AwakeAfterLoad(int mode) override { awakeModes.push_back(mode); }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Weights, "m_Weights");
    }

    SInt32 m_Value = 0;
    std::vector<float> m_Weights;
    std::vector<int> awakeModes;
};

class OtherComponent : public Tovra::Component
{
    DECLARE_OBJECT_CLASS(OtherComponent, Tovra::Component, 1012, "OtherComponent")
public:
    explicit OtherComponent(MemoryLabel label) : Component(label) {}
    DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Value, "m_Value");
    }
    SInt32 m_Value = 0;
};

// Script components share one class ID; their fields depend on the script they run.
class ScriptComponent : public Tovra::Component
{
    DECLARE_OBJECT_CLASS(ScriptComponent, Tovra::Component, 1013, "ScriptComponent")
public:
    explicit ScriptComponent(MemoryLabel label) : Component(label) {}
    DECLARE_OBJECT_SERIALIZE()
    bool IsScriptComponent() const override { return true; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Speed, "m_Speed");
        if (m_HasHealth) transfer.Transfer(m_Health, "m_Health");
    }
    bool m_HasHealth = false;
    SInt32 m_Speed = 0;
    SInt32 m_Health = 0;
};

// A node of a reference graph: strong references are followed, the weak one is not.
class GraphNode : public Object
{
    DECLARE_OBJECT_CLASS(GraphNode, Object, 1014, "GraphNode")
public:
    explicit GraphNode(MemoryLabel label) : Object(label) {}
    DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>) ++remapVisits;
        transfer.Transfer(m_Strong, "m_Strong", kMetaFollowReference);
        transfer.Transfer(m_Weak, "m_Weak");
    }
    std::vector<PPtr<Object>> m_Strong;
    PPtr<Object> m_Weak;
    int remapVisits = 0;
};

IMPLEMENT_OBJECT_SERIALIZE(CopyComponent)
IMPLEMENT_OBJECT_SERIALIZE(OtherComponent)
IMPLEMENT_OBJECT_SERIALIZE(ScriptComponent)
IMPLEMENT_OBJECT_SERIALIZE(GraphNode)

template <class T> void RegisterTestClass()
{
    Object::InsertClassRecord(T::kClassID, T::Super::kClassID, T::kClassName, sizeof(T), &ProduceHelper<T>,
                              false);
}

class CopySerializedTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassRegistry();
        RegisterTestClass<CopyComponent>();
        RegisterTestClass<OtherComponent>();
        RegisterTestClass<ScriptComponent>();
        RegisterTestClass<GraphNode>();
    }
    void TearDown() override
    {
        for (Object* object : m_Made)
            Object::DeleteObjectNow(object);
    }

    template <class T> T* Make()
    {
        T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Made.insert(m_Made.begin(), object);
        return object;
    }
    template <class T> T* MakeOnGameObject()
    {
        GameObject* go = Make<GameObject>();
        T* component = Make<T>();
        go->AddComponentNoAwake(component);
        return component;
    }

    std::vector<Object*> m_Made;
};

TEST_F(CopySerializedTest, CopyingAComponentKeepsItsGameObject)
{
    CopyComponent* source = MakeOnGameObject<CopyComponent>();
    CopyComponent* destination = MakeOnGameObject<CopyComponent>();
    GameObject* destinationGameObject = destination->GetGameObjectPtr();
    source->m_Value = 42;
    source->m_Weights = {0.5f, 2.0f, -1.0f};

    LogCapture log;
    CopySerialized(*source, *destination);
    EXPECT_EQ(log.Total(), 0u);
    EXPECT_EQ(destination->m_Value, 42);
    EXPECT_EQ(destination->m_Weights, source->m_Weights);
    EXPECT_EQ(destination->GetGameObjectPtr(), destinationGameObject);
    EXPECT_NE(destinationGameObject, source->GetGameObjectPtr());
    EXPECT_EQ(destination->awakeModes, std::vector<int>{4});
    EXPECT_TRUE(source->awakeModes.empty());
}

TEST_F(CopySerializedTest, MismatchedTypesChangeNothing)
{
    CopyComponent* source = MakeOnGameObject<CopyComponent>();
    OtherComponent* other = MakeOnGameObject<OtherComponent>();
    source->m_Value = 1;
    other->m_Value = 7;
    LogCapture log;
    CopySerialized(*source, *other);
    EXPECT_EQ(log.Count(kTypesDiffer), 1);
    EXPECT_EQ(other->m_Value, 7);

    // Script components of one class ID but different fields.
    ScriptComponent* withHealth = MakeOnGameObject<ScriptComponent>();
    ScriptComponent* without = MakeOnGameObject<ScriptComponent>();
    withHealth->m_HasHealth = true;
    withHealth->m_Speed = 3;
    withHealth->m_Health = 100;
    without->m_Speed = 9;
    CopySerialized(*withHealth, *without);
    EXPECT_EQ(log.Count(kTypesDiffer), 2);
    EXPECT_EQ(without->m_Speed, 9);

    // The same script copies.
    ScriptComponent* twin = MakeOnGameObject<ScriptComponent>();
    twin->m_HasHealth = true;
    CopySerialized(*withHealth, *twin);
    EXPECT_EQ(log.Count(kTypesDiffer), 2);
    EXPECT_EQ(twin->m_Speed, 3);
    EXPECT_EQ(twin->m_Health, 100);
}

TEST_F(CopySerializedTest, VectorRoundTripAndDamagedBuffers)
{
    CopyComponent* source = Make<CopyComponent>();
    source->m_Value = -5;
    source->m_Weights = {1.0f, 2.0f};
    dynamic_array<UInt8> buffer(kMemTempAlloc);
    buffer.push_back(0xEE);
    WriteObjectToVector(*source, buffer, kTransferCopyObject);
    // Value, array count and two floats; the game object is left out under the copy flag.
    ASSERT_EQ(buffer.size(), 16u);

    CopyComponent* copy = Make<CopyComponent>();
    LogCapture log;
    ReadObjectFromVector(*copy, buffer, kTransferCopyObject);
    EXPECT_EQ(log.Total(), 0u);
    EXPECT_EQ(copy->m_Value, -5);
    EXPECT_EQ(copy->m_Weights, source->m_Weights);

    // A buffer cut inside the first value: the read is refused as out of bounds, with zeros for
    // what could not be read, and the array count is not trusted.
    buffer.resize_uninitialized(2);
    CopyComponent* partial = Make<CopyComponent>();
    partial->m_Value = 77;
    partial->m_Weights = {9.0f};
    ReadObjectFromVector(*partial, buffer, kTransferCopyObject);
    EXPECT_EQ(log.Count("[Position out of bounds!]"), 1);
    EXPECT_EQ(partial->m_Value, 0);
    EXPECT_TRUE(partial->m_Weights.empty());
}

TEST_F(CopySerializedTest, ReferenceCollectionFollowsStrongReferencesThroughCycles)
{
    GraphNode* a = Make<GraphNode>();
    GraphNode* b = Make<GraphNode>();
    GraphNode* c = Make<GraphNode>();
    GraphNode* weakOnly = Make<GraphNode>();
    GraphNode* unrelated = Make<GraphNode>();
    a->m_Strong = {PPtr<Object>(b), PPtr<Object>(c)};
    b->m_Strong = {PPtr<Object>(c)};
    // Back to the start, a null and an identifier nobody has.
    c->m_Strong = {PPtr<Object>(a), PPtr<Object>(0), PPtr<Object>(-987654)};
    a->m_Weak = PPtr<Object>(weakOnly);
    weakOnly->m_Strong = {PPtr<Object>(unrelated)};

    std::set<SInt32> collected;
    CollectReferences(*a, collected);
    EXPECT_EQ(collected, (std::set<SInt32>{a->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID()}));
    EXPECT_EQ(a->remapVisits, 1);
    EXPECT_EQ(b->remapVisits, 1);
    EXPECT_EQ(c->remapVisits, 1);
    EXPECT_EQ(weakOnly->remapVisits, 0);
    // The references themselves are left as they were.
    EXPECT_EQ(c->m_Strong[2].GetInstanceID(), -987654);

    // Collecting into a set that already holds an object does not visit it again.
    std::set<SInt32> seeded{b->GetInstanceID()};
    CollectReferences(*a, seeded);
    EXPECT_EQ(b->remapVisits, 1);
    EXPECT_EQ(a->remapVisits, 2);
    EXPECT_EQ(seeded.size(), 3u);
}
} // namespace
