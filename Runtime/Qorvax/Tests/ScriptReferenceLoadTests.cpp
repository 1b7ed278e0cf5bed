// Stored references between script components, read back by the loader from files written as a
// player build writes them (no type trees, each behaviour naming its script): a reference resolves
// to the managed instance of the object it names whatever the order the objects are stored in, in
// the same file and in a second file the load pulls in.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/TempDirectory.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/FieldScriptWorld.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Transform/Transform.h"

namespace reference_load_tests
{
using FieldTransferTests::Linked;

struct Placement
{
    std::string path;
    SInt64 pathID;
};

// References of the file being written to objects placed in it (file 0) or in its externals
// (file n for the n-th).
class PlacedReferences : public PersistentManagerInterface
{
public:
    PlacedReferences(const std::map<int, Placement>& placements, const std::string& path,
                     const std::vector<std::string>& externals)
        : m_Placements(placements), m_Path(path), m_Externals(externals), m_Previous(GetPersistentManagerInterface())
    {
        SetPersistentManagerInterface(this);
    }
    ~PlacedReferences() override { SetPersistentManagerInterface(m_Previous); }
    PlacedReferences(const PlacedReferences&) = delete;
    PlacedReferences& operator=(const PlacedReferences&) = delete;

    FileReference InstanceIDToFileReference(SInt32 instanceID, UInt32) override
    {
        FileReference reference;
        auto found = m_Placements.find(instanceID);
        if (found == m_Placements.end()) return reference;
        for (size_t i = 0; i < m_Externals.size(); ++i)
            if (m_Externals[i] == found->second.path) reference.fileID = SInt32(i + 1);
        if (reference.fileID != 0 || found->second.path == m_Path) reference.pathID = found->second.pathID;
        return reference;
    }
    SInt32 FileReferenceToInstanceID(const FileReference&, UInt32) override { return 0; }

private:
    const std::map<int, Placement>& m_Placements;
    std::string m_Path;
    std::vector<std::string> m_Externals;
    PersistentManagerInterface* m_Previous;
};

// Writes the objects placed in path to the destination; a script component names its script as a player build's
// writer records it, unless the file is to have no script table (older writers). `damage`, when
// given, may change an object's stored bytes (by its instance identifier) before they are stored.
using StoredBytesDamage = std::function<void(int instanceID, dynamic_array<UInt8>& bytes)>;
bool WritePlacedFile(const std::map<int, Placement>& placements, const std::string& path,
                     const std::vector<std::string>& externals, const std::string& destination,
                     bool scriptTable = true, const StoredBytesDamage& damage = nullptr)
{
    PlacedReferences references(placements, path, externals);
    SerializedFileWriter writer;
    writer.SetWriteTypeTrees(false);
    for (const std::string& external : externals)
        writer.AddExternal(external);
    std::map<int, bool> typed;
    std::map<int, SInt16> scriptTypes;
    for (const auto& [instanceID, placement] : placements)
    {
        if (placement.path != path) continue;
        Object* object = FindInstanceIDInMap(instanceID);
        if (object == nullptr) return false;
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        MemoryCacheWriter cache(bytes);
        BinaryWriteTransfer transfer(kTransferFileReferences);
        transfer.SetupWrite(cache);
        object->TransferBinaryWrite(transfer);
        transfer.CompleteWriting();
        if (damage) damage(instanceID, bytes);

        SInt16 scriptType = -1;
        auto* behaviour = dynamic_cast<QorvaxBehaviour*>(object);
        if (behaviour != nullptr && scriptTable)
        {
            const int script = behaviour->GetScript().GetInstanceID();
            if (scriptTypes.count(script) == 0)
            {
                const FileReference stored = references.InstanceIDToFileReference(script, kTransferFileReferences);
                writer.AddScriptType(stored.fileID, stored.pathID);
                scriptTypes[script] = SInt16(scriptTypes.size());
            }
            scriptType = scriptTypes[script];
        }
        const int classID = object->GetClassID();
        if (!typed[classID]) writer.AddType(classID, nullptr);
        typed[classID] = true;
        writer.AddObject(placement.pathID, SInt16(classID), bytes.data(), bytes.size(), classID, scriptType);
    }
    return writer.WriteToFile(destination.c_str());
}

template <class T> TovraEngine::Object* ManagedOf(T* object)
{
    return reinterpret_cast<TovraEngine::Object*>(object);
}

TovraEngine::Object* WrapperOf(Object* object)
{
    return reinterpret_cast<TovraEngine::Object*>(GetOrCreateScriptingWrapper(object));
}

Linked* LinkedInstance(Object* object)
{
    auto* behaviour = dynamic_cast<QorvaxBehaviour*>(object);
    return behaviour != nullptr ? reinterpret_cast<Linked*>(behaviour->GetInstance()) : nullptr;
}

class ScriptReferenceLoad : public script_tests::FieldScriptWorld
{
protected:
    void SetUp() override
    {
        FieldScriptWorld::SetUp();
        if (GetFileSystemIfExists() == nullptr) CreateFileSystem();
        InitPathNamePersistentManager();
    }
    void TearDown() override
    {
        CleanupPersistentManager();
        FieldScriptWorld::TearDown();
    }

    // Path identifiers 1 to count of the file, as a scene load reads them, awake; their instance
    // identifiers in that order.
    std::vector<int> LoadAsLevel(const std::string& path, int count)
    {
        std::vector<SInt64> localIDs;
        for (int k = 1; k <= count; ++k)
            localIDs.push_back(k);
        std::vector<int> instanceIDs(localIDs.size());
        LoadProgress progress;
        if (GetPersistentManager().LoadFileCompletelyThreaded(path, localIDs.data(), instanceIDs.data(), count, true,
                                                              progress) != 0)
            return {};
        GetPersistentManager().AwakeThreadedObjects();
        return instanceIDs;
    }

    // Files name each other by name, as in a player's data folder.
    static void KeepFilesIn(const TempDirectory& folder, std::initializer_list<std::string> names)
    {
        for (const std::string& name : names)
            GetPersistentManager().SetPathRemap(name, folder / name);
    }

    Tovra::GameObject& Placed(const char* name, const std::string& path, SInt64 pathID)
    {
        Tovra::GameObject& gameObject = NewGameObject(name);
        m_Placements[gameObject.GetInstanceID()] = {path, pathID};
        m_Placements[gameObject.QueryTransform()->GetInstanceID()] = {path, pathID + 1};
        return gameObject;
    }
    Linked& PlacedScript(Tovra::GameObject& gameObject, QorvaxScript& script, const std::string& path,
                         SInt64 pathID, int number)
    {
        QorvaxBehaviour& behaviour = LoadBehaviour(gameObject, &script);
        m_Placements[behaviour.GetInstanceID()] = {path, pathID};
        Linked& linked = *LinkedInstance(&behaviour);
        linked.number = number;
        return linked;
    }

    std::map<int, Placement> m_Placements;
};

// The scene: Root (1, its Transform 2) with script components A (3) and B (4), then Other (5, its
// Transform 6). A refers forwards to B, to Other's Transform and, in its array, to B, Other and the
// prefab file's Q; B refers back to A and to Root's Transform. A's asset is the prefab file's P
// (3), whose partner Q (4) is stored after it; Q refers back to P. The scripts' file is loaded
// first, as a player loads its global assets before its first scene.
TEST_F(ScriptReferenceLoad, ReferencesResolveWhateverTheStoredOrderInOneFileAndAcrossTwo)
{
    const TempDirectory folder("ScriptReferenceLoad");
    ASSERT_FALSE(folder.Path().empty());
    const std::string scripts = "scripts.assets";
    const std::string prefab = "prefab.assets";
    const std::string scene = "level0";
    KeepFilesIn(folder, {scripts, prefab, scene});

    QorvaxScript& script = ScriptFor(bridge_tests::ClassPtr<Linked>());
    m_Placements[script.GetInstanceID()] = {scripts, 1};
    Tovra::GameObject& prefabRoot = Placed("Prefab", prefab, 1);
    Linked& p = PlacedScript(prefabRoot, script, prefab, 3, 30);
    Linked& q = PlacedScript(prefabRoot, script, prefab, 4, 40);
    Tovra::GameObject& root = Placed("Root", scene, 1);
    Linked& a = PlacedScript(root, script, scene, 3, 1);
    Linked& b = PlacedScript(root, script, scene, 4, 2);
    Tovra::GameObject& other = Placed("Other", scene, 5);
    p.partner = &q;
    q.partner = &p;
    a.partner = &b;
    a.child = WrapperOf(other.QueryTransform());
    a.asset = ManagedOf(&p);
    a.all = qorvax::NewArray<TovraEngine::Object*>(3);
    (*a.all)[0] = ManagedOf(&b);
    (*a.all)[1] = WrapperOf(&other);
    (*a.all)[2] = ManagedOf(&q);
    b.partner = &a;
    b.child = WrapperOf(root.QueryTransform());

    ASSERT_TRUE(WritePlacedFile(m_Placements, scripts, {}, folder / scripts));
    ASSERT_TRUE(WritePlacedFile(m_Placements, prefab, {scripts}, folder / prefab));
    ASSERT_TRUE(WritePlacedFile(m_Placements, scene, {scripts, prefab}, folder / scene));

    PersistentManager& manager = GetPersistentManager();
    bridge_tests::LogRecorder log;
    ASSERT_EQ(manager.LoadFileCompletely(scripts), 0);
    const std::vector<int> ids = LoadAsLevel(scene, 6);
    ASSERT_EQ(ids.size(), 6u);
    EXPECT_TRUE(log.entries.empty()) << log.entries.front().message;
    Object* loadedRoot = PPtrToObject(ids[0]);
    Object* loadedOther = PPtrToObject(ids[4]);
    Linked* loadedA = LinkedInstance(PPtrToObject(ids[2]));
    Linked* loadedB = LinkedInstance(PPtrToObject(ids[3]));
    ASSERT_NE(loadedA, nullptr);
    ASSERT_NE(loadedB, nullptr);
    Linked* loadedP = LinkedInstance(PPtrToObject(manager.GetInstanceIDInFile(prefab, 3)));
    Linked* loadedQ = LinkedInstance(PPtrToObject(manager.GetInstanceIDInFile(prefab, 4)));
    ASSERT_NE(loadedP, nullptr);
    ASSERT_NE(loadedQ, nullptr);
    // Each instance read its own data: the one a reference holds is the one bound to its behaviour.
    EXPECT_EQ(loadedA->number, 1);
    EXPECT_EQ(loadedB->number, 2);
    EXPECT_EQ(loadedP->number, 30);
    EXPECT_EQ(loadedQ->number, 40);

    const struct
    {
        const char* field;
        TovraEngine::Object* loaded;
        TovraEngine::Object* expected;
    } cases[] = {
        {"A.partner: a script component stored later", ManagedOf(loadedA->partner), ManagedOf(loadedB)},
        {"B.partner: a script component stored earlier", ManagedOf(loadedB->partner), ManagedOf(loadedA)},
        {"A.child: a Transform stored later", loadedA->child, WrapperOf(PPtrToObject(ids[5]))},
        {"B.child: a Transform stored earlier", loadedB->child, WrapperOf(PPtrToObject(ids[1]))},
        {"A.asset: a script component of the other file", loadedA->asset, ManagedOf(loadedP)},
        {"A.all[0]: a script component stored later", loadedA->all ? (*loadedA->all)[0] : nullptr, ManagedOf(loadedB)},
        {"A.all[1]: a game object stored later", loadedA->all ? (*loadedA->all)[1] : nullptr, WrapperOf(loadedOther)},
        {"A.all[2]: a script component of the other file", loadedA->all ? (*loadedA->all)[2] : nullptr,
         ManagedOf(loadedQ)},
        {"P.partner: a script component stored later in the other file", ManagedOf(loadedP->partner),
         ManagedOf(loadedQ)},
        {"Q.partner: a script component stored earlier in the other file", ManagedOf(loadedQ->partner),
         ManagedOf(loadedP)},
    };
    for (const auto& c : cases)
    {
        EXPECT_NE(c.loaded, nullptr) << c.field;
        EXPECT_EQ(c.loaded, c.expected) << c.field;
    }

    DestroyObjectWithChecks(loadedRoot, true);
    DestroyObjectWithChecks(loadedOther, true);
    DestroyObjectWithChecks(PPtrToObject(manager.GetInstanceIDInFile(prefab, 1)), true);
    DestroyObjectWithChecks(PPtrToObject(manager.GetInstanceIDInFile(scripts, 1)), true);
    for (const std::string& path : {scene, prefab, scripts})
        manager.UnloadFile(path, false);
}
// Files the component is produced from without its script at hand: A (3) refers forwards to B (4),
// B back to A. Without a script table neither names its script before its own data; with the script
// stored in the scene after both (7), it is not read yet when they are produced.
TEST_F(ScriptReferenceLoad, ForwardReferencesResolveWhenTheScriptIsNotAtHandAtProduction)
{
    const struct
    {
        const char* layout;
        bool scriptTable;
        bool scriptInScene;
    } layouts[] = {
        {"no script table", false, false},
        {"script stored after its components", true, true},
    };
    for (const auto& layout : layouts)
    {
        SCOPED_TRACE(layout.layout);
        const TempDirectory folder("ScriptReferenceOrder");
        ASSERT_FALSE(folder.Path().empty());
        const std::string scripts = "scripts.assets";
        const std::string scene = "level0";
        KeepFilesIn(folder, {scripts, scene});
        m_Placements.clear();
        QorvaxScript& script = ScriptFor(bridge_tests::ClassPtr<Linked>());
        m_Placements[script.GetInstanceID()] = layout.scriptInScene ? Placement{scene, 7} : Placement{scripts, 1};
        Tovra::GameObject& root = Placed("Root", scene, 1);
        Linked& a = PlacedScript(root, script, scene, 3, 1);
        Linked& b = PlacedScript(root, script, scene, 4, 2);
        Placed("Other", scene, 5);
        a.partner = &b;
        b.partner = &a;
        const std::vector<std::string> externals = layout.scriptInScene ? std::vector<std::string>{}
                                                                        : std::vector<std::string>{scripts};
        if (!layout.scriptInScene)
        {
            ASSERT_TRUE(WritePlacedFile(m_Placements, scripts, {}, folder / scripts));
        }
        ASSERT_TRUE(WritePlacedFile(m_Placements, scene, externals, folder / scene, layout.scriptTable));

        PersistentManager& manager = GetPersistentManager();
        bridge_tests::LogRecorder log;
        if (!layout.scriptInScene)
        {
            ASSERT_EQ(manager.LoadFileCompletely(scripts), 0);
        }
        const std::vector<int> ids = LoadAsLevel(scene, layout.scriptInScene ? 7 : 6);
        ASSERT_FALSE(ids.empty());
        EXPECT_TRUE(log.entries.empty()) << log.entries.front().message;
        Linked* loadedA = LinkedInstance(PPtrToObject(ids[2]));
        Linked* loadedB = LinkedInstance(PPtrToObject(ids[3]));
        ASSERT_NE(loadedA, nullptr);
        ASSERT_NE(loadedB, nullptr);
        EXPECT_EQ(loadedA->number, 1);
        EXPECT_EQ(loadedB->number, 2);
        EXPECT_EQ(ManagedOf(loadedA->partner), ManagedOf(loadedB)) << "a script component stored later";
        EXPECT_EQ(ManagedOf(loadedB->partner), ManagedOf(loadedA)) << "a script component stored earlier";

        DestroyObjectWithChecks(PPtrToObject(ids[0]), true);
        DestroyObjectWithChecks(PPtrToObject(ids[4]), true);
        DestroyObjectWithChecks(PPtrToObject(layout.scriptInScene ? ids[6] : manager.GetInstanceIDInFile(scripts, 1)),
                                true);
        manager.UnloadFile(scene, false);
        if (!layout.scriptInScene) manager.UnloadFile(scripts, false);
    }
}

// A damaged file: its script table names a script in a file that is not there. The components
// read without a managed instance (references to them read as null), and the loss is logged.
TEST_F(ScriptReferenceLoad, AScriptThatCannotBeHadLeavesItsComponentsMissingItAndSaysSo)
{
    const TempDirectory folder("ScriptReferenceDamaged");
    ASSERT_FALSE(folder.Path().empty());
    const std::string scene = "level0";
    const std::string gone = "gone.assets";
    KeepFilesIn(folder, {scene, gone});
    QorvaxScript& script = ScriptFor(bridge_tests::ClassPtr<Linked>());
    m_Placements[script.GetInstanceID()] = {gone, 1};
    Tovra::GameObject& root = Placed("Root", scene, 1);
    Linked& a = PlacedScript(root, script, scene, 3, 1);
    Linked& b = PlacedScript(root, script, scene, 4, 2);
    a.partner = &b;
    ASSERT_TRUE(WritePlacedFile(m_Placements, scene, {gone}, folder / scene));

    bridge_tests::LogRecorder log;
    const std::vector<int> ids = LoadAsLevel(scene, 4);
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(LinkedInstance(PPtrToObject(ids[2])), nullptr);
    EXPECT_EQ(LinkedInstance(PPtrToObject(ids[3])), nullptr);
    int missing = 0;
    for (const auto& entry : log.entries)
        missing += entry.message == "The referenced script on this Behaviour is missing!";
    EXPECT_EQ(missing, 2);

    DestroyObjectWithChecks(PPtrToObject(ids[0]), true);
    GetPersistentManager().UnloadFile(scene, false);
}
// A damaged script component whose stored script names a game object of its own file (its table
// still names the real script). The read resolves it only through the loader's threaded lookup:
// the game object is not integrated ahead of its file (it would join the world of the scene being
// left and be destroyed with it while components of the new scene point at it).
TEST_F(ScriptReferenceLoad, AStoredScriptNamingAGameObjectLoadsNothingAheadOfItsFile)
{
    const TempDirectory folder("ScriptReferenceGameObject");
    ASSERT_FALSE(folder.Path().empty());
    const std::string scripts = "scripts.assets";
    const std::string scene = "level0";
    KeepFilesIn(folder, {scripts, scene});
    QorvaxScript& script = ScriptFor(bridge_tests::ClassPtr<Linked>());
    m_Placements[script.GetInstanceID()] = {scripts, 1};
    Tovra::GameObject& root = Placed("Root", scene, 1);
    const int damaged = LoadBehaviour(root, &script).GetInstanceID();
    m_Placements[damaged] = {scene, 3};
    ASSERT_TRUE(WritePlacedFile(m_Placements, scripts, {}, folder / scripts));
    ASSERT_TRUE(WritePlacedFile(m_Placements, scene, {scripts}, folder / scene, true,
                                [&](int instanceID, dynamic_array<UInt8>& bytes)
                                {
                                    if (instanceID != damaged) return;
                                    // m_GameObject, m_Enabled and its padding, then m_Script.
                                    const SInt32 fileID = 0;
                                    const SInt64 pathID = 1;
                                    std::memcpy(bytes.data() + 16, &fileID, 4);
                                    std::memcpy(bytes.data() + 20, &pathID, 8);
                                }));

    PersistentManager& manager = GetPersistentManager();
    ASSERT_EQ(manager.LoadFileCompletely(scripts), 0);
    std::vector<SInt64> localIDs = {1, 2, 3};
    std::vector<int> ids(3);
    LoadProgress progress;
    ASSERT_EQ(manager.LoadFileCompletelyThreaded(scene, localIDs.data(), ids.data(), 3, true, progress), 0);
    EXPECT_EQ(FindInstanceIDInMap(ids[0]), nullptr) << "the game object is not integrated before its file";
    manager.AwakeThreadedObjects();
    Object* loadedRoot = FindInstanceIDInMap(ids[0]);
    ASSERT_NE(loadedRoot, nullptr);
    EXPECT_EQ(LinkedInstance(FindInstanceIDInMap(ids[2])), nullptr) << "a game object is no script";

    DestroyObjectWithChecks(loadedRoot, true);
    DestroyObjectWithChecks(PPtrToObject(manager.GetInstanceIDInFile(scripts, 1)), true);
    manager.UnloadFile(scene, false);
    manager.UnloadFile(scripts, false);
}
} // namespace reference_load_tests
