#include <cstdlib>
#include <map>
#include <string>

#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/LoadProgress.h"
#include "Runtime/Loading/PersistentManager.h"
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

    void Load()
    {
        SerializedFileWriter writer;
        const int count = sample_canvas::AddSampleCanvasScene(writer, 1);
        const std::vector<UInt8> bytes = writer.Write();
        const std::string path = m_Folder + "/level0";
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
