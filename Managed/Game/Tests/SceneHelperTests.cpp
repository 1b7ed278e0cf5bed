// The scene helper behaviours on live objects: the texture toggle's clicks (sounds heard by a
// recorder standing in the audio source's one-shot call), the text panels and label helpers, the
// oscillator's legs, the grid snap's rounding, the renderer switch, the depth camera and the
// persistent object.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Kits/Qorvax/Action.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/EngineClock.h"
#include "Managed/Game/Tests/MaterialTestWorld.h"
#include "Managed/Game/Units/DepthCamera.h"
#include "Managed/Game/Units/GridSnap.h"
#include "Managed/Game/Units/LabelUtil.h"
#include "Managed/Game/Units/Oscillator.h"
#include "Managed/Game/Units/PersistentObject.h"
#include "Managed/Game/Units/RendererToggle.h"
#include "Managed/Game/Units/TextMeshPanel.h"
#include "Managed/Game/Units/TextureToggle.h"
#include "Managed/TovraEngine/Audio.h"
#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/TextRendering.h"
#include "Managed/TovraEngine/Texture.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Managed/TovraEngine/Transform.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

namespace
{
namespace te = TovraEngine;

std::vector<te::AudioClip*> g_OneShots;
int g_Clicks = 0;

void RecordOneShot(te::AudioSource*, te::AudioClip* clip, float)
{
    g_OneShots.push_back(clip);
}

// Counts the toggle's click callbacks.
class ClickCounter : public te::QorvaxBehaviour
{
public:
    static void Count() { ++g_Clicks; }
    QORVAX_CLASS(ClickCounter, te::QorvaxBehaviour, "GameTests.dll", "GameTests", "ClickCounter")
    {
        c.Method("Count", &ClickCounter::Count);
    }
};
const game_tests::DeclareForTests<ClickCounter> kDeclaredCounter;

class SceneHelpers : public game_tests::MaterialWorld
{
protected:
    void SetUp() override
    {
        MaterialWorld::SetUp();
        static const bool recorder = (qorvax::RegisterInternalCall(
                                          "TovraEngine.AudioSource::PlayOneShot(TovraEngine.AudioClip,System.Single)",
                                          &RecordOneShot),
                                      true);
        (void)recorder;
        g_OneShots.clear();
        g_Clicks = 0;
        m_Clock = std::make_unique<game_tests::EngineClock>();
    }
    void TearDown() override
    {
        m_Clock.reset();
        MaterialWorld::TearDown();
        // The text meshes' generators are an engine-wide cache.
        TextRenderingPrivate::FlushTextMeshGenerators();
    }
    te::Texture2D* NewTexture()
    {
        auto* texture = qorvax::New<te::Texture2D>(2, 2, te::TextureFormat::RGBA32, false);
        Own(texture);
        return texture;
    }
    // A started toggle on a renderer of its own material, with its four textures and two sounds
    // (the sounds are managed objects only: the recorder never plays them).
    Game::TextureToggle* NewToggle()
    {
        te::Renderer* renderer = NewRenderer({NewMaterial(NewShader("Game/Button"))}, "Toggle");
        OwnScriptOf<Game::TextureToggle>();
        auto* toggle = renderer->get_gameObject()->AddComponent<Game::TextureToggle>();
        toggle->offTexture = NewTexture();
        toggle->pressedTexture = NewTexture();
        toggle->onTexture = NewTexture();
        toggle->highlightTexture = NewTexture();
        toggle->clickSound = qorvax::New<te::AudioClip>();
        toggle->onSound = qorvax::New<te::AudioClip>();
        toggle->Start();
        return toggle;
    }
    static te::Texture* Shown(Game::TextureToggle* toggle)
    {
        return toggle->GetComponent<te::Renderer>()->get_material()->get_mainTexture();
    }
    // Frames of the seconds with the delayed calls they bring due.
    void Frames(int count, double seconds)
    {
        for (int i = 0; i < count; ++i)
        {
            m_Clock->Frame(seconds);
            GetDelayedCallManager().Update(~0u);
        }
    }
    te::TextMesh* NewLabel(const char* name, te::Transform* parent, const char* text)
    {
        auto* gameObject = Tracked(qorvax::New<te::GameObject>(qorvax::StringNew(name)));
        gameObject->get_transform()->SetParent(parent, false);
        te::TextMesh* mesh = gameObject->AddComponent<te::TextMesh>();
        mesh->set_text(qorvax::StringNew(text));
        return mesh;
    }

    std::unique_ptr<game_tests::EngineClock> m_Clock;
};

TEST_F(SceneHelpers, AClickInTheOffStatePlaysTheClickShowsPressedInvokesAndRestoresAfterATenth)
{
    Game::TextureToggle* toggle = NewToggle();
    toggle->add_onClick(qorvax::NewAction<>(nullptr, qorvax::ClassOf<ClickCounter>()->GetMethod("Count")));
    EXPECT_EQ(toggle->savedTexture, toggle->offTexture);
    toggle->OnClick();
    EXPECT_EQ(g_OneShots, (std::vector<te::AudioClip*>{toggle->clickSound}));
    EXPECT_EQ(Shown(toggle), toggle->pressedTexture);
    EXPECT_EQ(g_Clicks, 1);
    Frames(1, 0.05);
    EXPECT_EQ(Shown(toggle), toggle->pressedTexture);
    Frames(1, 0.06);
    EXPECT_EQ(Shown(toggle), toggle->offTexture);
}

TEST_F(SceneHelpers, AClickInTheOnStatePlaysOnlyTheOnSound)
{
    Game::TextureToggle* toggle = NewToggle();
    toggle->add_onClick(qorvax::NewAction<>(nullptr, qorvax::ClassOf<ClickCounter>()->GetMethod("Count")));
    EXPECT_TRUE(toggle->SetOn());
    EXPECT_EQ(Shown(toggle), toggle->onTexture);
    const size_t pending = GetDelayedCallManager().GetQueuedCallCount();
    toggle->OnClick();
    EXPECT_EQ(g_OneShots, (std::vector<te::AudioClip*>{toggle->onSound}));
    EXPECT_EQ(Shown(toggle), toggle->onTexture);
    EXPECT_EQ(g_Clicks, 0);
    EXPECT_EQ(GetDelayedCallManager().GetQueuedCallCount(), pending);
    EXPECT_TRUE(toggle->isOn);
    toggle->SetOff();
    EXPECT_EQ(Shown(toggle), toggle->offTexture);
    EXPECT_FALSE(toggle->isOn);
}

TEST_F(SceneHelpers, TwoClicksWithinATenthLeaveOnePendingRestore)
{
    Game::TextureToggle* toggle = NewToggle();
    qorvax::String* restore = qorvax::StringNew(Game::Literals::kTextureToggleRestore);
    const size_t before = GetDelayedCallManager().GetQueuedCallCount();
    toggle->OnClick();
    toggle->OnClick();
    EXPECT_EQ(GetDelayedCallManager().GetQueuedCallCount(), before + 1);
    EXPECT_TRUE(toggle->IsInvoking(restore));
    Frames(1, 0.11);
    EXPECT_EQ(Shown(toggle), toggle->offTexture);
    EXPECT_FALSE(toggle->IsInvoking(restore)) << "the one restore ran and none is left";
}

TEST_F(SceneHelpers, HighlightSwapsTheNormalTextureAndUnhighlightBringsTheSavedOneBack)
{
    Game::TextureToggle* toggle = NewToggle();
    te::Texture* normal = toggle->offTexture;
    toggle->Highlight();
    EXPECT_EQ(toggle->offTexture, toggle->highlightTexture);
    EXPECT_EQ(Shown(toggle), toggle->highlightTexture);
    toggle->Unhighlight();
    EXPECT_EQ(toggle->offTexture, normal);
    EXPECT_EQ(Shown(toggle), normal);
}

TEST_F(SceneHelpers, TheClickCallbackIsNeverNullAndRemovingAddsBack)
{
    Game::TextureToggle* toggle = NewToggle();
    qorvax::Action<>* none = toggle->onClick;
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(NewToggle()->onClick, none) << "one shared do-nothing callback";
    auto* count = qorvax::NewAction<>(nullptr, qorvax::ClassOf<ClickCounter>()->GetMethod("Count"));
    toggle->add_onClick(count);
    toggle->OnClick();
    toggle->remove_onClick(count);
    Frames(1, 0.2);
    toggle->OnClick();
    EXPECT_EQ(g_Clicks, 1);
}

TEST_F(SceneHelpers, ClearEmptiesTheFourLabelsAndHidesThePanelEvenWhenAlreadyHidden)
{
    for (bool hiddenBefore : {false, true})
    {
        te::Renderer* board = NewRenderer({NewMaterial(NewShader(hiddenBefore ? "Game/B2" : "Game/B1"))}, "Board");
        te::Material* shared = board->get_sharedMaterial();
        OwnScriptOf<Game::TextMeshPanelB>();
        auto* panel = board->get_gameObject()->AddComponent<Game::TextMeshPanelB>();
        te::Transform* parent = board->get_transform();
        panel->labelA = NewLabel("A", parent, "a");
        panel->labelB = NewLabel("B", parent, "b");
        panel->labelC = NewLabel("C", parent, "c");
        panel->labelD = NewLabel("D", parent, "d");
        panel->panel = board->get_gameObject();
        panel->Start();
        EXPECT_NE(board->get_sharedMaterial(), shared) << "the panel draws with a copy of its own";
        Own(board->get_sharedMaterial());
        board->set_enabled(!hiddenBefore);
        panel->Clear();
        for (te::TextMesh* label : {panel->labelA, panel->labelB, panel->labelC, panel->labelD})
            EXPECT_EQ(label->get_text()->ToUTF8(), "");
        EXPECT_FALSE(board->get_enabled());
    }
}

TEST_F(SceneHelpers, LabelHelpersSetEveryTextMeshUnderTheObjectAndReadTheFirst)
{
    auto* root = Tracked(qorvax::New<te::GameObject>(qorvax::StringNew("Root")));
    te::TextMesh* first = NewLabel("First", root->get_transform(), "one");
    te::TextMesh* deep = NewLabel("Deep", first->get_transform(), "two");
    EXPECT_EQ(Game::LabelUtil::GetFirstText(root->get_transform())->ToUTF8(), "one");
    Game::PanelUtil::SetAllTextMeshes(root->get_transform(), qorvax::StringNew("same"));
    EXPECT_EQ(first->get_text()->ToUTF8(), "same");
    EXPECT_EQ(deep->get_text()->ToUTF8(), "same");
    auto* bare = Tracked(qorvax::New<te::GameObject>(qorvax::StringNew("Bare")));
    EXPECT_EQ(Game::LabelUtil::GetFirstText(bare->get_transform()), nullptr);
}

TEST_F(SceneHelpers, TheOscillatorTurnsWhereTheDistanceFirstReachesTheRange)
{
    auto* oscillator = NewScript<Game::Oscillator>("Swing");
    EXPECT_EQ(oscillator->range, 10.0f);
    EXPECT_TRUE(oscillator->forward);
    oscillator->get_transform()->set_position({1.0f, 0.0f, 0.0f});
    oscillator->velocity = {2.0f, 0.0f, 0.0f};
    oscillator->Start();
    // Eighths of a second: 0.25 a frame, exact in binary. 40 frames reach x = 11, the turn.
    for (int i = 0; i < 40; ++i)
    {
        m_Clock->Frame(0.125);
        oscillator->Update();
    }
    EXPECT_EQ(oscillator->get_transform()->get_position().x, 11.0f);
    EXPECT_FALSE(oscillator->forward);
    EXPECT_EQ(oscillator->origin.x, 11.0f);
    // Three seconds back: x = 11 - 6.
    for (int i = 0; i < 24; ++i)
    {
        m_Clock->Frame(0.125);
        oscillator->Update();
    }
    EXPECT_EQ(oscillator->get_transform()->get_position().x, 5.0f);
    EXPECT_FALSE(oscillator->forward);
}

TEST_F(SceneHelpers, GridSnapRoundsHalvesToEvenOnTheChosenAxesOnlyOutsidePlay)
{
    struct Case
    {
        te::Vector3 from;
        bool x, y, z;
        te::Vector3 to;
    };
    // 0.74 * 2 = 1.48 -> 1; 1.25 * 2 = 2.5 -> 2 (even); -0.26 * 2 = -0.52 -> -1; 0.75 * 2 = 1.5 -> 2.
    const Case cases[] = {
        {{0.74f, 1.25f, -0.26f}, true, true, true, {0.5f, 1.0f, -0.5f}},
        {{0.74f, 1.25f, -0.26f}, false, true, false, {0.74f, 1.0f, -0.26f}},
        {{0.75f, -1.25f, 0.25f}, true, true, true, {1.0f, -1.0f, 0.0f}},
    };
    auto* snap = NewScript<Game::GridSnap>("Snapped");
    EXPECT_EQ(snap->gridSize, 0.5f);
    const bool wasPlaying = IsApplicationPlaying();
    SetApplicationPlaying(false);
    for (const Case& c : cases)
    {
        snap->snapX = c.x;
        snap->snapY = c.y;
        snap->snapZ = c.z;
        snap->get_transform()->set_localPosition(c.from);
        snap->Update();
        const te::Vector3 at = snap->get_transform()->get_localPosition();
        EXPECT_EQ(at.x, c.to.x);
        EXPECT_EQ(at.y, c.to.y);
        EXPECT_EQ(at.z, c.to.z);
    }
    SetApplicationPlaying(true);
    snap->snapX = snap->snapY = snap->snapZ = true;
    snap->get_transform()->set_localPosition({0.74f, 0.0f, 0.0f});
    snap->Update();
    EXPECT_EQ(snap->get_transform()->get_localPosition().x, 0.74f);
    SetApplicationPlaying(wasPlaying);
}

TEST_F(SceneHelpers, AToggleWithoutARendererLogsAndStillCallsBack)
{
    auto* toggle = NewScript<Game::TextureToggle>("Bare");
    toggle->clickSound = qorvax::New<te::AudioClip>();
    toggle->Start();
    toggle->add_onClick(qorvax::NewAction<>(nullptr, qorvax::ClassOf<ClickCounter>()->GetMethod("Count")));
    managed_api_tests::ManagedApiLogRecorder log;
    toggle->OnClick();
    EXPECT_EQ(g_Clicks, 1);
    EXPECT_EQ(g_OneShots, (std::vector<te::AudioClip*>{toggle->clickSound}));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].message.find("no renderer"), std::string::npos);
}

TEST_F(SceneHelpers, TheRendererSwitchFlipsAndTheDepthCameraAsksForDepth)
{
    te::Renderer* renderer = NewRenderer({NewMaterial(NewShader("Game/Flip"))}, "Flipped");
    OwnScriptOf<Game::RendererToggle>();
    auto* flip = renderer->get_gameObject()->AddComponent<Game::RendererToggle>();
    flip->Toggle();
    EXPECT_FALSE(renderer->get_enabled());
    flip->Toggle();
    EXPECT_TRUE(renderer->get_enabled());

    auto* cameraObject = Tracked(qorvax::New<te::GameObject>(qorvax::StringNew("Depth")));
    te::Camera* camera = cameraObject->AddComponent<te::Camera>();
    OwnScriptOf<Game::DepthCamera>();
    cameraObject->AddComponent<Game::DepthCamera>()->Start();
    auto* native = static_cast<::Camera*>(NativeOf(camera));
    EXPECT_EQ(native->GetDepthTextureMode(), 1u);
}

TEST_F(SceneHelpers, PersistentObjectCreateMakesANamedObjectThatSurvivesLoads)
{
    OwnScriptOf<Game::PersistentObject>();
    Game::PersistentObject* made = Game::PersistentObject::Create();
    te::GameObject* gameObject = Tracked(made->get_gameObject());
    EXPECT_EQ(gameObject->get_name()->ToUTF8(), Game::Literals::kObjectPersistentObject);
    made->Start();
    std::set<int> kept;
    GetRuntimeSceneManager().CollectDontDestroyOnLoadObjects(kept);
    EXPECT_EQ(kept.count(gameObject->GetInstanceID()), 1u);
}
} // namespace
