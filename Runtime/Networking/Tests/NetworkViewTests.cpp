// The network view component on its own: its stored form, its scope and initial-state bits, and
// the state messages it packs and unpacks for an observed transform, compared bit for bit with
// encodings the tests write from the message layout.
#include <gtest/gtest.h>

#include <cstring>

#include "Kits/NetKit/BitStream.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Networking/Tests/NetworkScriptWorld.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Transform/Transform.h"

using namespace network_test;

namespace
{
// Header of a packed state: 27, the 64-bit time, the message byte.
const uint32_t kTimeBits = 8 + 64;

class NetworkViewTest : public NetworkScriptFixture
{
protected:
    Transform& TransformOf(GameObject& gameObject) { return *dynamic_cast<Transform*>(gameObject.QueryTransform()); }

    // The bits of a stream from `offset` on.
    static std::string BitsFrom(const netkit::BitStream& stream, uint32_t offset)
    {
        std::string text;
        for (uint32_t i = offset; i < stream.GetNumberOfBitsUsed(); ++i)
            text += (stream.GetData()[i / 8] & (0x80u >> (i % 8))) != 0 ? '1' : '0';
        return text;
    }
    static WireBits MessageAndID(uint8_t message, uint32_t allocatedID)
    {
        WireBits bits;
        bits.Byte(message);
        bits.AllocatedID(allocatedID);
        return bits;
    }
    // A received state message read up to its view ID, as the manager hands it to the view.
    static netkit::BitStream Arrived(const WireBits& message)
    {
        netkit::BitStream stream = message.Stream();
        NetworkViewID id;
        uint8_t identifier = 0;
        EXPECT_TRUE(stream.Read(identifier));
        EXPECT_TRUE(id.Read(stream));
        return stream;
    }
};

TEST_F(NetworkViewTest, StoresSynchronizationObservedAndViewIDAfterTheBehaviour)
{
    GameObject& gameObject = NewGameObject("Stored");
    NetworkView& view = AddNetworkView(gameObject, NetworkViewID(0, 9, kSceneViewID), 2);
    TypeTree tree;
    GenerateTypeTree(view, "NetworkView", tree, 0);
    struct Expected
    {
        const char* path;
        const char* type;
    };
    for (const Expected& field : {Expected{"m_Enabled", "UInt8"}, Expected{"m_StateSynchronization", "int"},
                                  Expected{"m_Observed", "PPtr<Component>"}, Expected{"m_Observed.m_FileID", "int"},
                                  Expected{"m_Observed.m_PathID", "SInt64"}, Expected{"m_ViewID", "NetworkViewID"},
                                  Expected{"m_ViewID.m_ID", "unsigned int"}, Expected{"m_ViewID.m_Type", "unsigned int"}})
    {
        const TypeTreeIterator node = tree.Root().FindByPath(field.path);
        ASSERT_FALSE(node.IsNull()) << field.path;
        EXPECT_STREQ(node.GetType(), field.type) << field.path;
    }
    EXPECT_EQ(tree.Root().FindByPath("m_ViewID").GetNode().m_MetaFlag & 16u, 16u);
    // In this order, after the behaviour's own fields.
    std::vector<std::string> names;
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        names.push_back(child.GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_StateSynchronization", "m_Observed",
                                               "m_ViewID"}));
    // A fresh view observes its game object's transform and synchronizes reliably with delta.
    EXPECT_EQ(view.GetObserved(), gameObject.QueryTransform());
    auto* fresh = static_cast<NetworkView*>(
        Object::Produce(NetworkView::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(fresh->GetStateSynchronization(), 1);
    EXPECT_TRUE(fresh->GetViewID().IsUnassigned());
    Object::DeleteObjectNow(fresh);
}

TEST_F(NetworkViewTest, ScopeBitsGrowOutOfScopeAndUnknownIndicesJoinInScope)
{
    GameObject& gameObject = NewGameObject("Scoped");
    NetworkView& view = AddNetworkView(gameObject, NetworkViewID(0, 5, kAllocatedViewID), 1);
    view.SetScope(0, true);
    view.SetScope(1, true);
    ASSERT_EQ(view.GetScopeBits().Size(), 2);
    view.SetScope(5, false);
    EXPECT_TRUE(view.IsInScope(7));
    const struct
    {
        int index;
        bool inScope;
    } expected[] = {{0, true}, {1, true}, {2, false}, {3, false}, {4, false}, {5, false}, {6, false}, {7, true}};
    ASSERT_EQ(view.GetScopeBits().Size(), 8);
    for (const auto& entry : expected)
        EXPECT_EQ(view.IsInScope(entry.index), entry.inScope) << entry.index;

    // Initial-state bits: a player not yet known is owed the state; forgetting beyond the bits
    // does nothing; a disconnect forgets them all, and the owner.
    view.SetInitialStateSent(3, false);
    EXPECT_EQ(view.GetInitialStateBits().Size(), 0);
    view.SetInitialStateSent(3, true);
    ASSERT_EQ(view.GetInitialStateBits().Size(), 4);
    EXPECT_FALSE(view.GetInitialStateBits().Get(2));
    EXPECT_TRUE(view.GetInitialStateBits().Get(3));
    view.ResetForDisconnect();
    EXPECT_EQ(view.GetInitialStateBits().Size(), 0);
    EXPECT_EQ(view.GetOwnerAddress().binaryAddress, 0u);
    EXPECT_EQ(view.GetScopeBits().Size(), 8); // the scope stays
}

TEST_F(NetworkViewTest, ASceneViewTakesTheLevelPrefixWhenItLoads)
{
    m_Manager->SetLevelPrefix(3);
    GameObject& gameObject = NewGameObject("Scene");
    auto* view = static_cast<NetworkView*>(
        Object::Produce(NetworkView::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject.AddComponentNoAwake(view);
    view->Reset();
    view->SetViewID(NetworkViewID(0, 7, kSceneViewID));
    view->AwakeAfterLoad(1); // loaded from disk
    EXPECT_EQ(view->GetViewID(), NetworkViewID(3, 7, kSceneViewID));
    EXPECT_EQ(view->GetViewID().ToString(), "SceneID: 7 Level Prefix: 3");
    EXPECT_EQ(m_Manager->FindView(NetworkViewID(3, 7, kSceneViewID)), view);
}

TEST_F(NetworkViewTest, PacksTheObservedTransformWithoutDeltaAsWholeFloats)
{
    GameObject& gameObject = NewGameObject("Packed");
    NetworkView& view = AddNetworkView(gameObject, NetworkViewID(0, 12, kAllocatedViewID), 2);
    TransformOf(gameObject).SetLocalTRS(Vector3f(1.5f, -2.0f, 3.25f), Quaternionf(0.0f, 0.6f, 0.0f, 0.8f),
                                        Vector3f(1.0f, 2.0f, 4.0f));
    netkit::BitStream stream;
    ASSERT_TRUE(view.Pack(stream, nullptr, nullptr, 0, 127));
    EXPECT_EQ(stream.GetData()[0], 27);

    WireBits expected = MessageAndID(127, 12);
    for (float f : {1.5f, -2.0f, 3.25f, 0.0f, 0.6f, 0.0f, 0.8f, 1.0f, 2.0f, 4.0f})
        expected.Float(f);
    EXPECT_EQ(BitsFrom(stream, kTimeBits), expected.Text());
}

TEST_F(NetworkViewTest, WithDeltaAPositionMovedByAtMostTheMaximumDifferenceCostsOneZeroBitEach)
{
    GameObject& gameObject = NewGameObject("Delta");
    NetworkView& view = AddNetworkView(gameObject, NetworkViewID(0, 12, kAllocatedViewID), 1);
    Transform& transform = TransformOf(gameObject);
    transform.SetLocalPosition(Vector3f(10.0f, 20.0f, 30.0f));
    dynamic_array<uint8_t> first(kMemTempAlloc);
    netkit::BitStream stream;
    view.Pack(stream, &first, nullptr, 0, 128);

    transform.SetLocalPosition(Vector3f(10.0f + 0.00001f, 20.0f - 0.000005f, 30.0f));
    dynamic_array<uint8_t> second(kMemTempAlloc);
    EXPECT_FALSE(view.Pack(stream, &second, first.data(), int(first.size()), 127));
    // Position, rotation and scale: ten components, each unchanged.
    EXPECT_EQ(BitsFrom(stream, kTimeBits), MessageAndID(127, 12).Text() + std::string(10, '0'));

    // A real move sends the changed component behind a 1 bit.
    transform.SetLocalPosition(Vector3f(10.5f, 20.0f, 30.0f));
    dynamic_array<uint8_t> third(kMemTempAlloc);
    EXPECT_TRUE(view.Pack(stream, &third, second.data(), int(second.size()), 127));
    WireBits moved = MessageAndID(127, 12);
    moved.Bit(true);
    moved.Float(10.5f);
    for (int i = 0; i < 9; ++i)
        moved.Bit(false);
    EXPECT_EQ(BitsFrom(stream, kTimeBits), moved.Text());
}

TEST_F(NetworkViewTest, UnpackAppliesStateAndRefusesUpdatesBeforeTheInitialStateWithDelta)
{
    struct Case
    {
        int synchronization;
        bool appliedBeforeInitial;
    };
    for (const Case& c : {Case{1, false}, Case{2, true}, Case{0, true}})
    {
        SCOPED_TRACE(c.synchronization);
        m_Log.Clear();
        GameObject& gameObject = NewGameObject("Receiver");
        NetworkView& view = AddNetworkView(gameObject, NetworkViewID(0, 40, kAllocatedViewID), c.synchronization);
        Transform& transform = TransformOf(gameObject);
        const bool delta = c.synchronization == 1;
        // Without delta every value comes whole; with delta behind its "changed" bit.
        auto state = [&](uint8_t message, float x)
        {
            WireBits bits = MessageAndID(message, 40);
            for (float f : {x, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f})
            {
                if (delta) bits.Bit(true);
                bits.Float(f);
            }
            return bits;
        };
        netkit::BitStream update = Arrived(state(127, 5.0f));
        view.Unpack(update, NetworkMessageInfo(), 127);
        EXPECT_EQ(transform.GetLocalPosition().x, c.appliedBeforeInitial ? 5.0f : 0.0f);
        EXPECT_EQ(m_Log.CountErrors("Received state update for view ID AllocatedID: 40 but no initial state has ever "
                                    "been sent. Ignoring message."),
                  c.appliedBeforeInitial ? 0 : 1);

        netkit::BitStream initial = Arrived(state(128, 6.0f));
        view.Unpack(initial, NetworkMessageInfo(), 128);
        EXPECT_EQ(transform.GetLocalPosition().x, 6.0f);
        EXPECT_EQ(view.GetLastReceivedState().empty(), !delta);
        netkit::BitStream next = Arrived(state(127, 7.0f));
        view.Unpack(next, NetworkMessageInfo(), 127);
        EXPECT_EQ(transform.GetLocalPosition().x, 7.0f);
        EXPECT_EQ(transform.GetLocalRotation().w, 1.0f);
    }
}

TEST_F(NetworkViewTest, ATruncatedStateChangesNothing)
{
    GameObject& gameObject = NewGameObject("Truncated");
    NetworkView& view = AddNetworkView(gameObject, NetworkViewID(0, 41, kAllocatedViewID), 2);
    Transform& transform = TransformOf(gameObject);
    transform.SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    WireBits bits = MessageAndID(128, 41);
    for (float f : {9.0f, 9.0f, 9.0f, 0.0f})
        bits.Float(f); // the rest is missing
    netkit::BitStream stream = Arrived(bits);
    view.Unpack(stream, NetworkMessageInfo(), 128);
    EXPECT_EQ(transform.GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(m_Log.CountErrors("Received a truncated state update for view ID AllocatedID: 41"), 1);
}

TEST_F(NetworkViewTest, AnObservedComponentThatCannotBeSynchronizedIsReportedAndSendsNothing)
{
    GameObject& gameObject = NewGameObject("Odd");
    NetworkView& view = AddNetworkView(gameObject, NetworkViewID(0, 42, kAllocatedViewID), 2);
    GameObject& other = NewGameObject("Other");
    NetworkView& observed = AddNetworkView(other, NetworkViewID(0, 43, kAllocatedViewID), 2);
    view.SetObserved(&observed);
    netkit::BitStream stream;
    EXPECT_FALSE(view.Pack(stream, nullptr, nullptr, 0, 127));
    EXPECT_EQ(m_Log.CountErrors("Network views cannot synchronize the observed NetworkView"), 1);
    netkit::BitStream arrived = Arrived(MessageAndID(127, 42));
    view.Unpack(arrived, NetworkMessageInfo(), 127);
    EXPECT_EQ(m_Log.CountErrors("Network View synchronization error. Received packet but the observed class is not "
                                "supported as a synchronization type"),
              1);

    view.SetObserved(nullptr);
    EXPECT_FALSE(view.Pack(stream, nullptr, nullptr, 0, 127));
    netkit::BitStream again = Arrived(MessageAndID(127, 42));
    view.Unpack(again, NetworkMessageInfo(), 127);
    EXPECT_EQ(m_Log.CountLogs("Receiving state for an object whose network view exists but the observed object no "
                              "longer exists"),
              1);
}
} // namespace

namespace
{
// The physics module's state operations, recording what the view gives them.
class StatePhysics : public IPhysics
{
public:
    void GetRigidbodyState(Rigidbody&, RigidbodyState& out) override { out = state; }
    void SetRigidbodyState(Rigidbody&, const RigidbodyState& in) override
    {
        state = in;
        ++sets;
    }
    Vector3f GetGravity() const override { return Vector3f::zero; }
    void SetCapsuleHeight(Tovra::Component&, float) override {}
    RigidbodyState state;
    int sets = 0;
};

// Two animation states: enabled, weight and time in 12-byte records.
class StateAnimation : public IAnimationStateNetworkProvider
{
public:
    int GetStateCount(Object&) override { return 2; }
    int WriteStates(Object&, uint8_t* buffer, size_t size, int count) override
    {
        EXPECT_EQ(size, size_t(count) * kStateRecordSize);
        std::memcpy(buffer, records, sizeof(records));
        return count;
    }
    int ReadStates(Object&, const uint8_t* buffer, size_t, int count) override
    {
        std::memcpy(records, buffer, size_t(count) * kStateRecordSize);
        return count;
    }
    uint8_t records[2 * kStateRecordSize] = {};
};

void PutRecord(uint8_t* record, uint8_t enabled, float weight, float time)
{
    record[0] = enabled;
    std::memcpy(record + 4, &weight, 4);
    std::memcpy(record + 8, &time, 4);
}

TEST_F(NetworkViewTest, RigidbodiesAndAnimationsTravelThroughTheirModules)
{
    struct ModuleSlots
    {
        IPhysics* physics = GetPhysicsModule();
        IAnimationStateNetworkProvider* animation = GetAnimationStateNetworkProvider();
        ~ModuleSlots()
        {
            SetPhysicsModule(physics);
            SetAnimationStateNetworkProvider(animation);
        }
    } saved;
    StatePhysics physics;
    StateAnimation animation;
    SetPhysicsModule(&physics);
    SetAnimationStateNetworkProvider(&animation);

    GameObject& gameObject = NewGameObject("Body");
    auto* body = static_cast<Component*>(Object::Produce(54, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject.AddComponentNoAwake(body);
    NetworkView& view = AddNetworkView(gameObject, NetworkViewID(0, 50, kAllocatedViewID), 2);
    view.SetObserved(body);
    physics.state = {Vector3f(1.0f, 2.0f, 3.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(4.0f, 0.0f, 0.0f),
                     Vector3f(0.0f, 0.0f, 5.0f)};
    netkit::BitStream stream;
    ASSERT_TRUE(view.Pack(stream, nullptr, nullptr, 0, 127));
    WireBits expected = MessageAndID(127, 50);
    for (float f : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f, 4.0f, 0.0f, 0.0f, 0.0f, 0.0f, 5.0f})
        expected.Float(f);
    EXPECT_EQ(BitsFrom(stream, kTimeBits), expected.Text());
    // Read back into the body, whole.
    physics.state = RigidbodyState();
    netkit::BitStream arrived = Arrived(expected);
    view.Unpack(arrived, NetworkMessageInfo(), 127);
    EXPECT_EQ(physics.sets, 1);
    EXPECT_EQ(physics.state.angularVelocity, Vector3f(0.0f, 0.0f, 5.0f));

    GameObject& animated = NewGameObject("Animated");
    auto* legacy = static_cast<Component*>(Object::Produce(111, 0, kMemBaseObject, kCreateObjectDefault));
    animated.AddComponentNoAwake(legacy);
    NetworkView& animationView = AddNetworkView(animated, NetworkViewID(0, 51, kAllocatedViewID), 2);
    animationView.SetObserved(legacy);
    PutRecord(animation.records, 1, 0.5f, 2.0f);
    PutRecord(animation.records + 12, 0, 1.0f, 0.25f);
    ASSERT_TRUE(animationView.Pack(stream, nullptr, nullptr, 0, 127));
    WireBits states = MessageAndID(127, 51);
    states.Bit(true);
    states.Float(0.5f);
    states.Float(2.0f);
    states.Bit(false);
    states.Float(1.0f);
    states.Float(0.25f);
    EXPECT_EQ(BitsFrom(stream, kTimeBits), states.Text());
    std::memset(animation.records, 0, sizeof(animation.records));
    netkit::BitStream statesArrived = Arrived(states);
    animationView.Unpack(statesArrived, NetworkMessageInfo(), 127);
    float time = 0.0f;
    std::memcpy(&time, animation.records + 12 + 8, 4);
    EXPECT_EQ(animation.records[0], 1);
    EXPECT_EQ(time, 0.25f);

    // Without their modules they send nothing, and say so once.
    SetPhysicsModule(nullptr);
    SetAnimationStateNetworkProvider(nullptr);
    m_Log.Clear();
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_FALSE(view.Pack(stream, nullptr, nullptr, 0, 127));
        EXPECT_FALSE(animationView.Pack(stream, nullptr, nullptr, 0, 127));
    }
    EXPECT_EQ(m_Log.CountErrors("Network views cannot synchronize an observed Rigidbody: its module is not loaded."), 1);
    EXPECT_EQ(m_Log.CountErrors("Network views cannot synchronize an observed Animation: its module is not loaded."), 1);
}
} // namespace
