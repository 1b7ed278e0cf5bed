// Compiled on its own: its TestAsset differs from the other files'.
#include <gtest/gtest.h>

#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObjectUtility.h"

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

// One line per node: depth, name, type, version when not 1, meta flags when not 0.
std::vector<std::string> DescribeTypeTree(Object& object)
{
    TypeTree tree;
    tree.Clear();
    TypeTreeBuildTransfer transfer(tree, 0);
    object.TransferTypeTreeBuild(transfer);
    std::vector<std::string> lines;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeNode& node = tree.GetNode(i);
        TypeTreeIterator it(&tree, i);
        std::string line = std::string(node.m_Level, ' ') + it.GetName() + " " + it.GetType();
        if (node.m_Version != 1)
            line += " v" + std::to_string(node.m_Version);
        if (node.m_MetaFlag != 0)
        {
            char meta[16];
            std::snprintf(meta, sizeof(meta), " 0x%X", node.m_MetaFlag);
            line += meta;
        }
        lines.push_back(line);
    }
    return lines;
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
class ReferenceResolverDouble : public PersistentManagerInterface
{
public:
    ReferenceResolverDouble() { SetPersistentManagerInterface(this); }
    ~ReferenceResolverDouble() override { SetPersistentManagerInterface(nullptr); }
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

TEST(SerializedForms, LoadedGameObjectJoinsTheActiveListsWhenWoken)
{
    GameObject* loaded = static_cast<GameObject*>(Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault));
    Read(*loaded, Concat({Int32(0), Int32(0), Int32(0), {3, 0}, {1}}));
    loaded->AwakeAfterLoad(3);
    bool listed = false;
    GetActiveGameObjectLists().tagged.ForEach([&](GameObject& entry) { listed |= &entry == loaded; });
    EXPECT_TRUE(listed);
    Object::DeleteObjectNow(loaded);
}

TEST(SerializedForms, DamagedGameObjectDataLoadsNothingHarmful)
{
    // The repair below adds a Transform through the component rules, as engine start-up installs them.
    InstallComponentRules();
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
    EXPECT_EQ(log.Count("Component Transform could not be loaded when loading game object. Cleaning up!"), 1);
    // The dangling entry is gone; the repair then gives the game object the Transform it needs.
    ASSERT_EQ(dangling->GetComponentCount(), 1);
    ASSERT_NE(dangling->GetComponentContainer()[0].component, nullptr);
    EXPECT_EQ(dangling->GetComponentContainer()[0].component->GetClassID(), int(kTransformClassID));

    Object::DeleteObjectNow(loaded);
    DestroyGameObjectHierarchy(*dangling);
}

TEST(SerializedForms, TypeTreesOfTheThreeClasses)
{
    GameObject* go = NewGameObjectWithTransform("tree");
    const std::vector<std::string> gameObject = {
        "Base GameObject v4 0x8000",
        " m_Component vector 0x10041",
        "  Array Array 0x10041",
        "   size int 0x10041",
        "   data pair 0x10041",
        "    first int 0x10041",
        "    second PPtr<Component> 0x10041",
        "     m_FileID int 0x10041",
        "     m_PathID SInt64 0x10041",
        " m_Layer unsigned int",
        " m_Name string 0xC000",
        "  Array Array 0x4001",
        "   size int 0x1",
        "   data char 0x1",
        " m_Tag UInt16",
        " m_IsActive bool",
    };
    EXPECT_EQ(DescribeTypeTree(*go), gameObject);

    // A component's tree is named after its own class.
    const std::vector<std::string> transform = {
        "Base Transform",
        " m_GameObject PPtr<GameObject> 0x10041",
        "  m_FileID int 0x10041",
        "  m_PathID SInt64 0x10041",
    };
    EXPECT_EQ(DescribeTypeTree(*go->QueryTransform()), transform);

    TestAsset* asset = NewObjectWithLabel<TestAsset>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(asset);
    const std::vector<std::string> named = {
        "Base TextAsset 0x8000", " m_Name string 0xC001", "  Array Array 0x4001", "   size int 0x1", "   data char 0x1",
    };
    EXPECT_EQ(DescribeTypeTree(*asset), named);
    Object::DeleteObjectNow(asset);
    DestroyGameObjectAndComponents(go);
}

namespace
{
// The stored layout of a game object before version 4, with the same fields.
struct StoredGameObject
{
    explicit StoredGameObject(int storedVersion) : version(storedVersion) {}
    int version;
    dynamic_array<ComponentPair> components;
    UInt32 layer = 0;
    std::string name = "prefab";
    UInt16 tag = 0;
    bool active = false;
    static const char* GetTypeString() { return "GameObject"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.TransferArray(components, "m_Component", GameObject::kComponentMetaFlags);
        transfer.Transfer(layer, "m_Layer");
        transfer.TransferString(name, "m_Name");
        transfer.Align();
        transfer.Transfer(tag, "m_Tag");
        transfer.Transfer(active, "m_IsActive");
    }
};

bool ReadStoredGameObject(int version, bool persistent)
{
    StoredGameObject stored(version);
    TypeTree tree;
    tree.Clear();
    TypeTreeBuildTransfer build(tree, 0);
    build.TransferRoot(stored, "GameObject");
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer write(0);
    write.SetupWrite(writer);
    write.TransferRoot(stored, "GameObject");
    write.CompleteWriting();

    GameObject* go = static_cast<GameObject*>(Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault));
    go->SetPersistent(persistent);
    MemoryCacheReader reader(buffer);
    TypeTreeReadTransfer read(0);
    read.SetupRead(reader, tree.Root(), 0, buffer.size());
    go->TransferTypeTreeRead(read);
    EXPECT_EQ(read.EndReading(), buffer.size());
    EXPECT_STREQ(go->GetName(), "prefab");
    const bool active = go->IsActive();
    go->SetPersistent(false);
    Object::DeleteObjectNow(go);
    return active;
}
} // namespace

TEST(SerializedForms, Version3PrefabGameObjectsLoadActive)
{
    EXPECT_TRUE(ReadStoredGameObject(3, true));
    EXPECT_TRUE(ReadStoredGameObject(2, true));
    EXPECT_FALSE(ReadStoredGameObject(3, false));
    EXPECT_FALSE(ReadStoredGameObject(4, true));
}
