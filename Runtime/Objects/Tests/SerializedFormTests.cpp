#include <gtest/gtest.h>

#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer.h"

namespace
{
std::vector<int> Write(Object& object, UInt32 flags = 0)
{
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer transfer(flags);
    transfer.SetupWrite(writer);
    object.TransferBinaryWrite(transfer);
    transfer.CompleteWriting();
    return std::vector<int>(buffer.begin(), buffer.end());
}

// Reads the bytes into the object; answers the bytes consumed.
template <class Transfer = BinaryReadTransfer>
size_t Read(Object& object, const std::vector<int>& bytes, UInt32 flags = 0)
{
    dynamic_array<UInt8> buffer;
    for (int b : bytes)
        buffer.push_back(UInt8(b));
    MemoryCacheReader reader(buffer);
    Transfer transfer(flags);
    transfer.SetupRead(reader, 0, buffer.size());
    if constexpr (std::is_same_v<Transfer, BinaryReadTransfer>)
        object.TransferBinaryRead(transfer);
    else
        object.TransferSwappedBinaryRead(transfer);
    return transfer.EndReading();
}

std::vector<int> Int32(int value)
{
    return {value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF, (value >> 24) & 0xFF};
}

std::vector<int> Concat(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> all;
    for (const std::vector<int>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class TestAsset : public NamedObject
{
public:
    explicit TestAsset(MemoryLabel label) : NamedObject(label) {}
    int GetClassID() const override { return 49; }
    MemoryLabel NameLabel() const { return m_Name.GetLabel(); }
};

// Maps instance identifiers to (file, path) pairs of a serialized file, as the persistent manager
// would.
class ReferenceResolverDouble : public PersistentReferenceResolver
{
public:
    ReferenceResolverDouble() { SetPersistentReferenceResolver(this); }
    ~ReferenceResolverDouble() override { SetPersistentReferenceResolver(nullptr); }
    FileReference InstanceIDToFileReference(SInt32 instanceID, UInt32) override
    {
        FileReference reference;
        if (instanceID == homeID)
            reference.pathID = 0x0102030405LL;
        return reference;
    }
    SInt32 FileReferenceToInstanceID(const FileReference& reference, UInt32) override
    {
        return reference.fileID == 0 && reference.pathID == 0x0102030405LL ? homeID : 0;
    }
    int homeID = 0;
};
} // namespace

TEST(SerializedForms, NamedObjectNameIsCountBytesAndZeroPadding)
{
    TestAsset* asset = NewObjectWithLabel<TestAsset>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(asset);
    EXPECT_EQ(Write(*asset), (std::vector<int>{0, 0, 0, 0}));
    asset->SetName("Stone");
    const std::vector<int> stone = {5, 0, 0, 0, 'S', 't', 'o', 'n', 'e', 0, 0, 0};
    EXPECT_EQ(Write(*asset), stone);

    TestAsset* copy = NewObjectWithLabel<TestAsset>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(copy);
    EXPECT_EQ(Read(*copy, stone), stone.size());
    EXPECT_STREQ(copy->GetName(), "Stone");
    EXPECT_EQ(copy->NameLabel(), kMemString);

    // The same data stored big-endian.
    TestAsset* swapped = NewObjectWithLabel<TestAsset>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(swapped);
    EXPECT_EQ(Read<SwappedBinaryReadTransfer>(*swapped, {0, 0, 0, 5, 'S', 't', 'o', 'n', 'e', 0, 0, 0}), 12u);
    EXPECT_STREQ(swapped->GetName(), "Stone");

    Object::DeleteObjectNow(asset);
    Object::DeleteObjectNow(copy);
    Object::DeleteObjectNow(swapped);
}

TEST(SerializedForms, ComponentStoresItsGameObjectReference)
{
    GameObject* go = NewGameObjectWithTransform("owner");
    Component& transform = *go->QueryTransform();
    const std::vector<int> inMemory = Concat({Int32(go->GetInstanceID()), {0, 0, 0, 0, 0, 0, 0, 0}});
    EXPECT_EQ(Write(transform), inMemory);
    EXPECT_TRUE(Write(transform, kTransferCopyObject).empty());

    ReferenceResolverDouble resolver;
    resolver.homeID = go->GetInstanceID();
    const std::vector<int> inFile = {0, 0, 0, 0, 0x05, 0x04, 0x03, 0x02, 0x01, 0, 0, 0};
    EXPECT_EQ(Write(transform, kTransferFileReferences), inFile);

    FakeComponent* loaded = NewFakeComponent(108);
    EXPECT_EQ(Read(*loaded, inFile, kTransferFileReferences), 12u);
    EXPECT_EQ(loaded->GetGameObjectPtr(), go);

    // A reference to an object of another class does not become a game object.
    Object* notAGameObject = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    FakeComponent* damaged = NewFakeComponent(108);
    Read(*damaged, Concat({Int32(notAGameObject->GetInstanceID()), {0, 0, 0, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(damaged->GetGameObjectPtr(), nullptr);

    Object::DeleteObjectNow(loaded);
    Object::DeleteObjectNow(damaged);
    Object::DeleteObjectNow(notAGameObject);
    DestroyGameObjectAndComponents(go);
}

TEST(SerializedForms, GameObjectVersion4Layout)
{
    GameObject* go = NewGameObjectWithTransform("Cube");
    go->SetLayer(5);
    go->SetTag(0x0203);
    go->SetActive(true);
    Component& transform = *go->QueryTransform();

    const std::vector<int> bytes = Concat({
        Int32(1),                                                      // m_Component count
        Int32(4),                                                      // first: class identifier
        Int32(transform.GetInstanceID()), {0, 0, 0, 0, 0, 0, 0, 0},    // second: reference
        Int32(5),                                                      // m_Layer
        Int32(4), {'C', 'u', 'b', 'e'},                                // m_Name (already aligned)
        {0x03, 0x02},                                                  // m_Tag
        {1},                                                           // m_IsActive
    });
    EXPECT_EQ(Write(*go), bytes);

    const std::vector<int> copyBytes = Concat({Int32(5), Int32(4), {'C', 'u', 'b', 'e'}, {0x03, 0x02}, {1}});
    EXPECT_EQ(Write(*go, kTransferCopyObject), copyBytes);

    GameObject* loaded = static_cast<GameObject*>(Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(Read(*loaded, bytes), bytes.size());
    EXPECT_STREQ(loaded->GetName(), "Cube");
    EXPECT_EQ(loaded->GetLayer(), 5u);
    EXPECT_EQ(loaded->GetTag(), 0x0203);
    EXPECT_TRUE(loaded->IsActive());
    ASSERT_EQ(loaded->GetComponentCount(), 1);
    EXPECT_EQ(loaded->GetComponentClassIDAtIndex(0), 4);
    EXPECT_EQ(&loaded->GetComponentAtIndex(0), &transform);

    loaded->GetComponentContainerInternal().clear();
    Object::DeleteObjectNow(loaded);
    DestroyGameObjectAndComponents(go);
}

TEST(SerializedForms, DamagedGameObjectDataLoadsNothingHarmful)
{
    // A component count far beyond the data: the read is refused and the list stays empty.
    GameObject* loaded = static_cast<GameObject*>(Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault));
    Read(*loaded, Concat({Int32(0x7FFFFFF0), Int32(4)}));
    EXPECT_EQ(loaded->GetComponentCount(), 0);

    // A component entry naming an identifier nobody has.
    GameObject* dangling = static_cast<GameObject*>(Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault));
    Read(*dangling, Concat({Int32(1), Int32(4), Int32(123456), {0, 0, 0, 0, 0, 0, 0, 0}, Int32(0), Int32(0),
                            {0, 0}, {0}}));
    ASSERT_EQ(dangling->GetComponentCount(), 1);
    EXPECT_EQ(dangling->GetComponentContainer()[0].component, nullptr);
    LogCapture log;
    dangling->CheckConsistency();
    EXPECT_EQ(dangling->GetComponentCount(), 0);
    EXPECT_EQ(log.Count("Component Transform could not be loaded when loading game object. Cleaning up!"), 1);

    Object::DeleteObjectNow(loaded);
    Object::DeleteObjectNow(dangling);
}
