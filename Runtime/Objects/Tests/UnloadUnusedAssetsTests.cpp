// Compiled on its own: its class-number constants share names with other files'.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Tests/ObjectTestClassIDs.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Runtime/Objects/Tests/ScriptingDoubles.h"
#include "Runtime/Objects/UnloadUnusedAssets.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const int kDontUnloadUnusedAsset = 32;

std::vector<std::string>* gConsole = nullptr;

int CaptureConsole(int, const char* format, va_list args)
{
    char text[1024];
    vsnprintf(text, sizeof(text), format, args);
    if (gConsole != nullptr)
        gConsole->push_back(text);
    return 0;
}

class UnloadFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Transform::InitializeClass();
        InstallComponentRules();
        StartBatchDeleteThread();
        gConsole = &m_Console;
        SetConsoleCallback(&CaptureConsole);
        // Whatever earlier tests left behind goes first, so that the counts below are this test's.
        UnloadUnusedAssets(false);
        m_Console.clear();
    }
    void TearDown() override
    {
        for (GameObject* go : m_Scene)
            DestroyObjectWithChecks(go, false);
        SetConsoleCallback(nullptr);
        gConsole = nullptr;
        StopBatchDeleteThread();
    }

    // A scene game object (not persistent) with a transform and a renderer that references the
    // objects given.
    LinkComponent* SceneRenderer(const std::vector<Object*>& references)
    {
        GameObject* go = CreateGameObject("Scene", "Transform", nullptr);
        m_Scene.push_back(go);
        LinkComponent* renderer = NewLinkComponent(kMeshRenderer);
        for (Object* object : references)
            renderer->m_References.push_back(PPtr<Object>(object));
        go->AddComponentInternal(renderer);
        return renderer;
    }

    // The number of unloaded objects of the report's first line, and the loaded count it names.
    std::pair<int, int> Report() const
    {
        int unloaded = -1000, loaded = -1000;
        for (const std::string& line : m_Console)
        {
            if (line.rfind("\nUnloading ", 0) != 0)
                continue;
            EXPECT_EQ(sscanf(line.c_str(), "\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                             &unloaded, &loaded),
                      2);
        }
        return std::make_pair(unloaded, loaded);
    }

    static bool Alive(int instanceID) { return FindInstanceIDInMap(instanceID) != nullptr; }

    std::vector<std::string> m_Console;
    std::vector<GameObject*> m_Scene;
};

TEST_F(UnloadFixture, MaterialTextureChainsFollowTheirUsers)
{
    // Unused: a material from a file and the texture only it uses.
    TestAsset* lostTexture = NewTestAsset(kTexture2D, "lost texture");
    TestAsset* lostMaterial = NewTestAsset(kMaterial, "lost material");
    lostMaterial->m_References.push_back(PPtr<Object>(lostTexture));
    // Used by a renderer of the scene: renderer -> material -> shader and texture.
    TestAsset* texture = NewTestAsset(kTexture2D, "texture");
    TestAsset* shader = NewTestAsset(kShader, "shader");
    TestAsset* material = NewTestAsset(kMaterial, "material");
    material->m_References.push_back(PPtr<Object>(shader));
    material->m_References.push_back(PPtr<Object>(texture));
    SceneRenderer({material});
    // Kept without a user: hide flag 32, and an asset bundle.
    TestAsset* kept = NewTestAsset(kTexture2D, "kept");
    kept->SetHideFlags(kDontUnloadUnusedAsset);
    TestAsset* bundle = NewTestAsset(kAssetBundle, "bundle");
    const std::vector<int> lost = {lostTexture->GetInstanceID(), lostMaterial->GetInstanceID()};
    const std::vector<int> used = {texture->GetInstanceID(), shader->GetInstanceID(), material->GetInstanceID(),
                                   kept->GetInstanceID(), bundle->GetInstanceID()};

    UnloadUnusedAssets(false);

    for (int id : lost)
        EXPECT_FALSE(Alive(id));
    for (int id : used)
        EXPECT_TRUE(Alive(id));
    EXPECT_EQ(Report(), std::make_pair(2, int(GetLoadedObjectCount())));
    ASSERT_EQ(m_Console.size(), 2u);
    EXPECT_EQ(m_Console[1].rfind("Total: ", 0), 0u);
    EXPECT_NE(m_Console[1].find(" ms (FindLiveObjects: "), std::string::npos);
    EXPECT_NE(m_Console[1].find(" ms  DeleteObjects: "), std::string::npos);

    // Once the renderer lets go, the chain goes too.
    m_Console.clear();
    DestroyObjectWithChecks(m_Scene.back(), false);
    m_Scene.clear();
    UnloadUnusedAssets(false);
    for (int id : used)
        EXPECT_EQ(Alive(id), id == kept->GetInstanceID() || id == bundle->GetInstanceID());
    EXPECT_EQ(Report().first, 3);

    WaitForBatchDeleteThread();
    Object::DeleteObjectNow(kept);
    Object::DeleteObjectNow(bundle);
}

TEST_F(UnloadFixture, SceneObjectsStayAndUnusedPrefabsGo)
{
    // A prefab from a file: root with a transform and a child with a transform and a component.
    GameObject* prefab = CreateGameObject("Prefab", "Transform", nullptr);
    GameObject* child = CreateGameObject("Child", "Transform", nullptr);
    static_cast<Transform*>(child->QueryTransform())->SetParent(static_cast<Transform*>(prefab->QueryTransform()));
    LinkComponent* part = NewLinkComponent(kMeshRenderer);
    child->AddComponentInternal(part);
    std::vector<Object*> prefabObjects = {prefab, prefab->QueryTransform(), child, child->QueryTransform(), part};
    for (Object* object : prefabObjects)
        object->SetPersistent(true);
    // A scene object that is referenced by nothing.
    GameObject* scene = CreateGameObject("Lonely", "Transform", nullptr);
    m_Scene.push_back(scene);
    std::vector<int> prefabIDs;
    for (Object* object : prefabObjects)
        prefabIDs.push_back(object->GetInstanceID());

    // While a scene renderer references the prefab's root, every part of it stays: the root marks
    // its components, the transform its children, the child's transform its game object.
    LinkComponent* user = SceneRenderer({prefab});
    UnloadUnusedAssets(false);
    for (int id : prefabIDs)
        EXPECT_TRUE(Alive(id));
    EXPECT_EQ(Report().first, 0);

    m_Console.clear();
    user->m_References.clear();
    UnloadUnusedAssets(false);
    for (int id : prefabIDs)
        EXPECT_FALSE(Alive(id));
    EXPECT_TRUE(Alive(scene->GetInstanceID()));
    EXPECT_TRUE(Alive(scene->QueryTransform()->GetInstanceID()));
    EXPECT_EQ(Report().first, 5);
}

TEST_F(UnloadFixture, ScriptWithoutGameObjectIsUnloadedAfterItsMessages)
{
    ScriptComponentDouble scripts;
    LinkComponent* loose = NewLinkComponent(kQorvaxBehaviour);
    LinkComponent* attached = NewLinkComponent(kQorvaxBehaviour);
    SceneRenderer({})->GetGameObject().AddComponentInternal(attached);
    const int looseID = loose->GetInstanceID();

    UnloadUnusedAssets(false);

    EXPECT_FALSE(Alive(looseID));
    EXPECT_TRUE(Alive(attached->GetInstanceID()));
    EXPECT_EQ(scripts.calls, std::vector<std::string>{"Unload " + std::to_string(looseID)});
    EXPECT_EQ(Report().first, 1);
}

TEST_F(UnloadFixture, ManagedReferencesKeepWhatStaticsAndScriptsReach)
{
    ScriptComponentDouble scripts;
    LivenessDouble liveness;
    // An asset that only a managed static field holds, through a managed object of its own.
    TestAsset* held = NewTestAsset(kTexture2D, "held by a static");
    FakeManagedObject heldWrapper(held->GetInstanceID());
    FakeManagedObject holder;
    holder.references.push_back(&heldWrapper);
    liveness.statics.push_back(&holder);
    // A scene script whose managed object holds an asset in a field, and whose coroutine holds
    // another; its script asset stays through its m_Script.
    FakeScriptClass* klass = scripts.NewClass("Game", "Spawner");
    TestAsset* script = scripts.NewScript(klass);
    LinkComponent* behaviour = NewLinkComponent(kQorvaxBehaviour);
    SceneRenderer({})->GetGameObject().AddComponentInternal(behaviour);
    scripts.Bind(*behaviour, klass, script);
    TestAsset* field = NewTestAsset(kMaterial, "in a field");
    TestAsset* waited = NewTestAsset(kTexture2D, "in a coroutine");
    FakeManagedObject fieldWrapper(field->GetInstanceID());
    FakeManagedObject coroutine(0);
    FakeManagedObject waitedWrapper(waited->GetInstanceID());
    coroutine.references.push_back(&waitedWrapper);
    scripts.ManagedOf(*behaviour)->references.push_back(&fieldWrapper);
    scripts.bindings[behaviour].coroutines.push_back(&coroutine);
    // The script's own serialized references count only through the runtime.
    TestAsset* serializedOnly = NewTestAsset(kTexture2D, "serialized only");
    behaviour->m_References.push_back(PPtr<Object>(serializedOnly));

    const std::vector<int> kept = {held->GetInstanceID(), script->GetInstanceID(), field->GetInstanceID(),
                                   waited->GetInstanceID()};
    // Taken now: the delete thread may free the object as soon as the unload has run.
    const int serializedOnlyID = serializedOnly->GetInstanceID();
    UnloadUnusedAssets(true);
    for (int id : kept)
        EXPECT_TRUE(Alive(id));
    EXPECT_FALSE(Alive(serializedOnlyID));
    EXPECT_EQ(Report().first, 1);
    EXPECT_EQ(liveness.calls, (std::vector<std::string>{"Begin", "Statics", "Root", "Root", "End"}));

    // Without managed references the runtime is not asked: the statics, the managed fields and
    // the coroutine keep nothing, and the script is scanned as any other class.
    m_Console.clear();
    liveness.calls.clear();
    UnloadUnusedAssets(false);
    EXPECT_TRUE(liveness.calls.empty());
    for (int id : kept)
        EXPECT_FALSE(Alive(id));
    EXPECT_EQ(Report().first, 4);
}

// A runtime may hold its reports back until its pass ends (the managed runtime batches them):
// what the late ones reach must be kept all the same, as with a runtime that reports at once.
TEST_F(UnloadFixture, LateManagedReportsKeepWhatTheirObjectsReference)
{
    struct Case
    {
        const char* name;
        bool reportsAtEnd;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        // Roots: the scene script's object, then the loose script's object and its coroutine.
        {"reported at once", false, {"Begin", "Statics", "Root", "Root", "Root", "End"}},
        // The late report names the loose script: a second pass scans it and ends with nothing new.
        {"reported when the pass ends", true, {"Begin", "Statics", "Root", "End", "Begin", "Root", "Root", "End"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptComponentDouble scripts;
        LivenessDouble liveness;
        liveness.reportsAtEnd = c.reportsAtEnd;
        // A scene script's managed field holds a font-like asset: only the asset's own references
        // keep its texture and its material's texture.
        FakeScriptClass* klass = scripts.NewClass("Game", "Label");
        LinkComponent* behaviour = NewLinkComponent(kQorvaxBehaviour);
        SceneRenderer({})->GetGameObject().AddComponentInternal(behaviour);
        scripts.Bind(*behaviour, klass, nullptr);
        TestAsset* glyphs = NewTestAsset(kTexture2D, "glyphs");
        TestAsset* materialTexture = NewTestAsset(kTexture2D, "material texture");
        TestAsset* material = NewTestAsset(kMaterial, "font material");
        material->m_References.push_back(PPtr<Object>(materialTexture));
        TestAsset* font = NewTestAsset(kMaterial, "font");
        font->m_References.push_back(PPtr<Object>(glyphs));
        font->m_References.push_back(PPtr<Object>(material));
        FakeManagedObject fontWrapper(font->GetInstanceID());
        scripts.ManagedOf(*behaviour)->references.push_back(&fontWrapper);
        // The field also holds a script with no game object, whose coroutine alone keeps an asset:
        // only scanning that script through the runtime finds it.
        LinkComponent* loose = NewLinkComponent(kQorvaxBehaviour);
        scripts.Bind(*loose, klass, nullptr);
        TestAsset* waited = NewTestAsset(kTexture2D, "waited for");
        FakeManagedObject waitedWrapper(waited->GetInstanceID());
        FakeManagedObject coroutine(0);
        coroutine.references.push_back(&waitedWrapper);
        scripts.bindings[loose].coroutines.push_back(&coroutine);
        scripts.ManagedOf(*behaviour)->references.push_back(scripts.ManagedOf(*loose));
        const std::vector<int> kept = {font->GetInstanceID(),     glyphs->GetInstanceID(), material->GetInstanceID(),
                                       materialTexture->GetInstanceID(), loose->GetInstanceID(),
                                       waited->GetInstanceID()};

        m_Console.clear();
        UnloadUnusedAssets(true);
        for (int id : kept)
            EXPECT_TRUE(Alive(id)) << id;
        EXPECT_EQ(Report().first, 0);
        EXPECT_EQ(liveness.calls, c.calls);

        // Once the field lets go, all of it goes.
        scripts.ManagedOf(*behaviour)->references.clear();
        m_Console.clear();
        UnloadUnusedAssets(true);
        for (int id : kept)
            EXPECT_FALSE(Alive(id)) << id;
        EXPECT_EQ(Report().first, int(kept.size()));
        DestroyObjectWithChecks(m_Scene.back(), false);
        m_Scene.pop_back();
        WaitForBatchDeleteThread();
    }
}

TEST_F(UnloadFixture, GlobalManagersAndMarkCallbacksAreRoots)
{
    // A manager read from the global settings file keeps what it references.
    TestAsset* manager = NewTestAsset(kMaterial, "manager");
    TestAsset* managed = NewTestAsset(kTexture2D, "used by the manager");
    manager->m_References.push_back(PPtr<Object>(managed));
    const int slot = kTovraConnectSettings;
    ASSERT_FALSE(IsGlobalManagerSlotFilled(slot));
    SetGlobalManagerSlot(slot, manager);

    // A subsystem marks what it holds through its callback.
    static TestAsset* sHeld = nullptr;
    sHeld = NewTestAsset(kMaterial, "held by a subsystem");
    static TestAsset* sThroughHeld = nullptr;
    sThroughHeld = NewTestAsset(kTexture2D, "through the held one");
    sHeld->m_References.push_back(PPtr<Object>(sThroughHeld));
    UnusedAssetMarkCallback mark = [](GenericSlowGarbageCollector& collector) {
        GenericSlowGarbageCollector::MarkReachable(sHeld->GetInstanceID(), collector);
    };
    GetGlobalCallbacks().unusedAssetMark.Register(mark);

    UnloadUnusedAssets(false);
    GetGlobalCallbacks().unusedAssetMark.Unregister(mark);
    for (Object* object : std::vector<Object*>{manager, managed, sHeld, sThroughHeld})
        EXPECT_TRUE(Alive(object->GetInstanceID()));
    EXPECT_EQ(Report().first, 0);

    SetGlobalManagerSlot(slot, nullptr);
    m_Console.clear();
    UnloadUnusedAssets(false);
    EXPECT_EQ(Report().first, 4);
}

TEST_F(UnloadFixture, LoadingWhileMarkingIsReported)
{
    static Object* sLoaded = nullptr;
    UnusedAssetMarkCallback load = [](GenericSlowGarbageCollector&) {
        sLoaded = NewTestAsset(kTexture2D, "loaded while marking");
    };
    GetGlobalCallbacks().unusedAssetMark.Register(load);
    LogCapture log;
    UnloadUnusedAssets(false);
    GetGlobalCallbacks().unusedAssetMark.Unregister(load);
    EXPECT_EQ(log.Count("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes."), 1);
    // The newcomer was not tracked: it stays, and the run counts it as one less unloaded.
    EXPECT_TRUE(Alive(sLoaded->GetInstanceID()));
    EXPECT_EQ(Report().first, -1);
    WaitForBatchDeleteThread();
    Object::DeleteObjectNow(sLoaded);
}

TEST(UnusedAssetCollector, ReportedManagedObjectsAreMarkedOnce)
{
    LivenessDouble liveness;
    GarbageCollectorState state(true);
    TestAsset* texture = NewTestAsset(kTexture2D, "texture");
    TestAsset* material = NewTestAsset(kMaterial, "material");
    state.entries.push_back(CollectorEntry{texture, uint32_t(kTexture2D)});
    state.entries.push_back(CollectorEntry{material, uint32_t(kMaterial)});
    state.entryOfInstanceID.set_empty_key(kInstanceIDMapEmptyKey);
    state.entryOfInstanceID[texture->GetInstanceID()] = 0;
    state.entryOfInstanceID[material->GetInstanceID()] = 1;
    GenericSlowGarbageCollector collector(state);

    FakeManagedObject wrappers[2] = {FakeManagedObject(texture->GetInstanceID()), FakeManagedObject(material->GetInstanceID())};
    ScriptingObjectPtr batch[4] = {AsManaged(&wrappers[0]), nullptr, AsManaged(&wrappers[1]),
                                   AsManaged(&wrappers[0])};
    GenericSlowGarbageCollector::ReportLiveObjects(batch, 0, &collector);
    EXPECT_FALSE(state.entries[0].IsMarked());
    GenericSlowGarbageCollector::ReportLiveObjects(batch, -3, &collector);
    EXPECT_FALSE(state.entries[0].IsMarked());
    GenericSlowGarbageCollector::ReportLiveObjects(batch, 4, &collector);
    EXPECT_TRUE(state.entries[0].IsMarked());
    EXPECT_TRUE(state.entries[1].IsMarked());
    // Unknown and null identifiers are ignored.
    GenericSlowGarbageCollector::MarkReachable(0, collector);
    GenericSlowGarbageCollector::MarkReachable(123456789, collector);
    // Only the material is queued: textures are never scanned.
    state.rootsRemaining.store(0);
    collector.MarkAll();
    EXPECT_EQ(collector.GetScannedRootCount(), 0);

    Object::DeleteObjectNow(texture);
    Object::DeleteObjectNow(material);
}
} // namespace
