#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Loading/LoadProgress.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/UI/Tests/CanvasTestSupport.h"
#include "tools/serialized_file_writer/SampleCanvas.h"

namespace
{
// The tools' sample canvas scene, loaded as a scene load reads and wakes its objects.
class CanvasScene : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        CreateFileSystem();
        char folder[] = "/tmp/CanvasSceneXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_Folder = folder;
        InitPathNamePersistentManager();
    }
    void TearDown() override
    {
        CanvasFixture::TearDown();
        CleanupPersistentManager();
        DeleteFileOrDirectory(m_Folder.c_str());
    }

    // Writes the objects from path identifier 1 on; answers how many it wrote.
    using SceneWriter = std::function<int(SerializedFileWriter&)>;

    void Load(const SceneWriter& write = [](SerializedFileWriter& writer)
              { return sample_canvas::AddSampleCanvasScene(writer, 1); },
              const std::string& fileName = "level0")
    {
        SerializedFileWriter writer;
        const int count = write(writer);
        const std::vector<UInt8> bytes = writer.Write();
        const std::string path = m_Folder + "/" + fileName;
        ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path.c_str()));

        std::vector<SInt64> locals(static_cast<size_t>(count));
        std::vector<int> ids(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            locals[size_t(i)] = i + 1;
        LoadProgress progress;
        progress.total = count;
        PersistentManager& manager = GetPersistentManager();
        ASSERT_EQ(manager.LoadFileCompletelyThreaded(path, locals.data(), ids.data(), count, true, progress), 0);
        AwakeFromLoadQueue queue(kMemTempAlloc);
        manager.ExtractFromActivationQueue(ids.data(), count, queue);
        queue.RegisterObjectsInInstanceIDMap();
        queue.AwakeSortedByInstanceID();

        for (int id : ids)
            if (auto* gameObject = dynamic_cast<GameObject*>(FindInstanceIDInMap(id)))
            {
                m_GameObjects.push_back(gameObject);
                m_ByName[gameObject->GetName()] = gameObject;
            }
    }

    template <class T> T* Get(const char* name)
    {
        GameObject* gameObject = m_ByName.at(name);
        return static_cast<T*>(gameObject->QueryComponentExactClassID(T::kClassID));
    }

    std::string m_Folder;
    std::map<std::string, GameObject*> m_ByName;
};
} // namespace

TEST_F(CanvasScene, NestedCanvasesGroupsAndRenderersLoadWithTheirParentsListsAndAlphas)
{
    Load();
    ASSERT_EQ(m_ByName.size(), sample_canvas::SampleCanvasScene().size());
    UI::Canvas* root = Get<UI::Canvas>("Root");
    UI::Canvas* nested = Get<UI::Canvas>("Nested");
    UI::Canvas* off = Get<UI::Canvas>("Off");
    UI::Canvas* inner = Get<UI::Canvas>("Inner");
    UI::Canvas* popup = Get<UI::Canvas>("Popup");

    // Parents: the disabled canvas is passed over; the sorting-overriding one keeps its parent.
    EXPECT_TRUE(root->IsRootCanvas());
    EXPECT_EQ(nested->GetParentCanvas(), root);
    EXPECT_FALSE(off->GetEnabled());
    EXPECT_EQ(off->GetParentCanvas(), nullptr);
    EXPECT_EQ(inner->GetParentCanvas(), root);
    EXPECT_EQ(popup->GetParentCanvas(), root);

    // Lists: overlay roots and the overriding canvas by sorting order; the nested ones in the root.
    EXPECT_EQ(Names(Manager().GetRootCanvases()), (std::vector<std::string>{"Second", "Root", "Popup"}));
    EXPECT_EQ(root->GetNestedCanvases(), (std::vector<UI::Canvas*>{nested, inner}));

    // The overlay roots fit the screen at their next update.
    EXPECT_TRUE(root->IsRefitPending());
    root->FitRootTransform(true);
    EXPECT_EQ(static_cast<UI::RectTransform*>(root->GetTransformPtr())->GetSizeDelta(), Vector2f(1024, 768));

    // Alphas: the groups between each renderer and its canvas; a canvas's own group fades the
    // canvas, with the groups above it up to its parent.
    RegisterRenderers(*root);
    Synchronise(*root);
    auto alphaOf = [this](const char* name)
    {
        const CanvasRendererLink& link = Get<UI::CanvasRenderer>(name)->GetMainLink();
        return link.owner->instructions[link.instructionIndex].alpha;
    };
    EXPECT_EQ(alphaOf("Panel"), 0.5f);
    EXPECT_EQ(alphaOf("Image"), 0.25f);
    RegisterRenderers(*nested);
    Synchronise(*nested);
    EXPECT_EQ(Get<UI::CanvasRenderer>("Label")->GetCanvas(), nested);
    EXPECT_EQ(alphaOf("Label"), 1.0f);
    EXPECT_EQ(UI::CalculateGroupAlpha(nested->GetTransformPtr(), root->GetTransformPtr(), 1.0f), 0.25f);
}

// Entries naming a path ID the file does not hold: a canvas's repair messages its hierarchy before
// the game objects below it are repaired, so such entries must already be gone when it runs. They
// are dropped as their objects are read, each with the object's name and the path ID.
TEST_F(CanvasScene, EntriesThatResolveToNoObjectAreDroppedAsTheyAreRead)
{
    using namespace sample_canvas;
    auto entry = [](int classID, SInt64 pathID)
    {
        StoredComponentEntry stored;
        stored.classID = classID;
        stored.component = StoredReference<kComponentReference>(pathID);
        return stored;
    };
    device_test::LogCapture log;
    Load(
        [&](SerializedFileWriter& writer)
        {
            // "Broken" lists its RectTransform at 40 and a script component at 41; nothing is there.
            StoredGameObject broken;
            broken.name = "Broken";
            broken.components = {entry(kRectTransformClassID, 40), entry(UI::Canvas::kClassID, 2), entry(114, 41)};
            writer.AddObjectFromTransfer(1, kGameObjectClassID, broken, "GameObject");
            StoredCanvas brokenCanvas;
            brokenCanvas.gameObject = StoredReference<kGameObjectReference>(1);
            writer.AddObjectFromTransfer(2, UI::Canvas::kClassID, brokenCanvas, "Canvas");

            // "Parent" (a canvas) lists a child transform at 42, where nothing is, before "Child".
            StoredGameObject parent;
            parent.name = "Parent";
            parent.components = {entry(kRectTransformClassID, 4), entry(UI::Canvas::kClassID, 5)};
            writer.AddObjectFromTransfer(3, kGameObjectClassID, parent, "GameObject");
            StoredRectTransform parentTransform;
            parentTransform.gameObject = StoredReference<kGameObjectReference>(3);
            parentTransform.children = {StoredReference<kTransformReference>(42),
                                        StoredReference<kTransformReference>(7)};
            writer.AddObjectFromTransfer(4, kRectTransformClassID, parentTransform, "RectTransform");
            StoredCanvas parentCanvas;
            parentCanvas.gameObject = StoredReference<kGameObjectReference>(3);
            writer.AddObjectFromTransfer(5, UI::Canvas::kClassID, parentCanvas, "Canvas");
            StoredGameObject child;
            child.name = "Child";
            child.components = {entry(kRectTransformClassID, 7)};
            writer.AddObjectFromTransfer(6, kGameObjectClassID, child, "GameObject");
            StoredRectTransform childTransform;
            childTransform.gameObject = StoredReference<kGameObjectReference>(6);
            childTransform.father = StoredReference<kTransformReference>(4);
            writer.AddObjectFromTransfer(7, kRectTransformClassID, childTransform, "RectTransform");
            return 7;
        });

    EXPECT_EQ(log.Count("Game object 'Broken': its component entry of class 224 ('RectTransform') at path ID 40 in "
                        "file 0 resolves to no component and is dropped"),
              1);
    EXPECT_EQ(log.Count("Game object 'Broken': its component entry of class 114 ('QorvaxBehaviour') at path ID 41 in "
                        "file 0 resolves to no component and is dropped"),
              1);
    EXPECT_EQ(log.Count("Transform of 'Parent': its child at path ID 42 in file 0 resolves to no transform and is "
                        "dropped"),
              1);

    // The canvas's game object is given the RectTransform it lacks, first in its list.
    GameObject* broken = m_ByName.at("Broken");
    ASSERT_EQ(broken->GetComponentCount(), 2);
    EXPECT_EQ(broken->GetComponentContainer()[0].component->GetClassID(), int(kRectTransformClassID));
    EXPECT_EQ(broken->GetComponentContainer()[1].component, Get<UI::Canvas>("Broken"));
    Transform* parentTransform = Get<UI::RectTransform>("Parent");
    ASSERT_EQ(parentTransform->GetChildrenCount(), 1);
    EXPECT_EQ(&parentTransform->GetChild(0), Get<UI::RectTransform>("Child"));
    EXPECT_EQ(Get<UI::Canvas>("Child"), nullptr);
}

// The stored form of a plain Transform, as the sample canvas scene writes its RectTransforms.
struct StoredPlainTransform
{
    sample_canvas::StoredReference<sample_canvas::kGameObjectReference> gameObject;
    Quaternionf rotation = Quaternionf(0, 0, 0, 1);
    Vector3f position = Vector3f(0, 0, 0);
    Vector3f scale = Vector3f(1, 1, 1);
    std::vector<sample_canvas::StoredReference<sample_canvas::kTransformReference>> children;
    sample_canvas::StoredReference<sample_canvas::kTransformReference> father;

    static const char* GetTypeString() { return "Transform"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject", 0x10041);
        transfer.Transfer(rotation, "m_LocalRotation", 0x200800);
        transfer.Transfer(position, "m_LocalPosition", 0x200800);
        transfer.Transfer(scale, "m_LocalScale", 0x200800);
        transfer.Transfer(children, "m_Children", 0x10041);
        transfer.Transfer(father, "m_Father", 0x10001);
    }
};

// A game object whose stored component list was lost while its Transform, a child of "Root", still
// names it: game objects and plain transforms are repaired in identifier order, so "Lost" is given
// a fresh Transform first and then takes back its stored one, which keeps its place below "Root".
// Destroying it, alone or with "Root", takes both transforms out of the hierarchy: no transform is
// left listing a child that is gone.
TEST_F(CanvasScene, AGameObjectWithASecondTransformInTheHierarchyIsDestroyedWhole)
{
    using namespace sample_canvas;
    struct Case
    {
        const char* first;  // destroyed first
        const char* second; // destroyed after, when still there
        bool secondGoesWithFirst;
    };
    const Case cases[] = {{"Lost", "Root", false}, {"Root", "Lost", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.first);
        device_test::LogCapture log;
        Load(
            [](SerializedFileWriter& writer)
            {
                StoredGameObject root;
                root.name = "Root";
                StoredComponentEntry rootEntry;
                rootEntry.classID = kTransformClassID;
                rootEntry.component = StoredReference<kComponentReference>(2);
                root.components = {rootEntry};
                writer.AddObjectFromTransfer(1, kGameObjectClassID, root, "GameObject");
                StoredPlainTransform rootTransform;
                rootTransform.gameObject = StoredReference<kGameObjectReference>(1);
                rootTransform.children = {StoredReference<kTransformReference>(4)};
                writer.AddObjectFromTransfer(2, kTransformClassID, rootTransform, "Transform");
                StoredGameObject lost;
                lost.name = "Lost";
                writer.AddObjectFromTransfer(3, kGameObjectClassID, lost, "GameObject");
                StoredPlainTransform lostTransform;
                lostTransform.gameObject = StoredReference<kGameObjectReference>(3);
                lostTransform.father = StoredReference<kTransformReference>(2);
                writer.AddObjectFromTransfer(4, kTransformClassID, lostTransform, "Transform");
                return 4;
            },
            std::string("level-") + c.first);
        ASSERT_EQ(log.Count("Transform component could not be found on game object. Adding one!"), 1);
        ASSERT_EQ(log.Count("CheckConsistency: GameObject does not reference component Transform. Fixing."), 1);
        GameObject* lost = m_ByName.at("Lost");
        ASSERT_EQ(lost->GetComponentCount(), 2);
        auto* rootTransform = static_cast<Transform*>(m_ByName.at("Root")->QueryTransform());
        ASSERT_EQ(rootTransform->GetChildrenCount(), 1);
        ASSERT_EQ(rootTransform->GetChild(0).GetGameObjectPtr(), lost);
        ASSERT_NE(&rootTransform->GetChild(0), lost->QueryTransform());

        const int secondID = m_ByName.at(c.second)->GetInstanceID();
        auto forget = [&](const char* name)
        {
            m_GameObjects.erase(std::find(m_GameObjects.begin(), m_GameObjects.end(), m_ByName.at(name)));
            m_ByName.erase(name);
        };
        DestroyObjectWithChecks(m_ByName.at(c.first), true);
        forget(c.first);
        if (c.secondGoesWithFirst)
        {
            EXPECT_EQ(FindInstanceIDInMap(secondID), nullptr);
            forget(c.second);
        }
        else
        {
            ASSERT_NE(FindInstanceIDInMap(secondID), nullptr);
            EXPECT_EQ(rootTransform->GetChildrenCount(), 0);
            DestroyObjectWithChecks(m_ByName.at(c.second), true);
            forget(c.second);
        }
        WaitForBatchDeleteThread();
        EXPECT_TRUE(m_GameObjects.empty());
    }
}
