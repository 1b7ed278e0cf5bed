// The components the skeleton scenes hold: found by name in "Game.dll", each with its stored
// fields in order, their types and the constructor's defaults.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "Managed/Game/Data/SceneFlow.h"
#include "Managed/Game/Screens/CameraFollowZoom.h"
#include "Managed/Game/Screens/PlayArea.h"
#include "Managed/Game/Screens/UIBootScreen.h"
#include "Managed/Game/Screens/UIGameHud.h"
#include "Managed/Game/Screens/UILoadingScene.h"
#include "Managed/Game/Screens/UIMainMenu.h"
#include "Managed/Game/Tests/GameTestSupport.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/Game/Units/GameFlowRunner.h"
#include "Managed/Game/Units/SpawnDirector.h"

namespace
{
struct StoredField
{
    const char* name;
    const char* type;
};

struct SkeletonCase
{
    const char* className;
    const char* parent;
    std::vector<StoredField> fields;
};

constexpr const char* kScript = "TovraEngine.QorvaxBehaviour";
constexpr const char* kButton = "TovraEngine.UI.Button";
constexpr const char* kText = "TovraEngine.UI.Text";
constexpr const char* kTween = "CanvasTweens.CanvasTween";

// Types as the components' descriptions give them; a class no issue has built yet stands as the
// script base.
const std::vector<SkeletonCase>& Cases()
{
    static const std::vector<SkeletonCase> cases = {
        {"SceneFlow",
         "Game.SceneSingleton`1",
         {{"menuScreen", "Game.UIMainMenu"}, {"levelScreen", "Game.UIGameHud"}, {"levelSelectPanel", "Game.ShopPanel"}}},
        {"GameFlowRunner", kScript, {{"initialised", "System.Boolean"}, {"disabled", "System.Boolean"}}},
        {"PlayArea", "Game.SceneSingleton`1", {{"placeholder", "TovraEngine.Object"}, {"area", "TovraEngine.Collider"}}},
        {"SpawnDirector",
         "Game.SceneSingleton`1",
         {{"paused", "System.Boolean"}, {"creatureSpawner", "Game.CreatureSpawner"}, {"slotSpawner", "Game.SlotSpawner"}}},
        {"CameraFollowZoom",
         "Game.SceneSingleton`1",
         {{"cameraOffset", "TovraEngine.Vector3"},
          {"targetSize", "System.Single"},
          {"zoomElapsed", "System.Single"},
          {"aimOffset", "TovraEngine.Vector3"}}},
        {"UIBootScreen", kScript, {{"elapsed", "System.Single"}}},
        {"UILoadingScene", "Game.SceneSingleton`1", {{"panel", kTween}}},
        {"UIMainMenu",
         kScript,
         {{"playButton", kButton},
          {"guideButton", kButton},
          {"soundToggle", "TovraEngine.UI.Toggle"},
          {"secondPlayButton", kButton},
          {"leaderboardButton", kButton},
          {"linkButton", kButton},
          {"rateButton", kButton},
          {"achievementButton", kButton},
          {"extraButtonA", kButton},
          {"videoButton", kButton},
          {"giftButton", kButton},
          {"extraButtonB", kButton},
          {"redeemButton", kButton},
          {"secondLeaderboardButton", kButton},
          {"secondAchievementButton", kButton},
          {"unreadReference", "TovraEngine.Object"},
          {"videoAmountText", kText},
          {"giftAmountText", kText},
          {"currencyText", kText},
          {"lastScoreText", kText},
          {"bestScoreText", kText},
          {"returnBestScoreText", kText},
          {"guidePanel", "Game.UIGuidePanel"},
          {"normalPanelA", "TovraEngine.GameObject"},
          {"normalPanelB", "TovraEngine.GameObject"},
          {"returnPanel", "TovraEngine.GameObject"},
          {"quitPanel", "Game.UIQuitPanel"},
          {"redeemPanel", "Game.UIRedeemCodePanel"},
          {"transitionAnimations", "TovraEngine.Animation[]"},
          {"transitionOverlay", "TovraEngine.GameObject"},
          {"transitionTimer", "System.Single"},
          {"nextState", "System.Int32"},
          {"shownCurrency", "System.Int64"},
          {"shownLastScore", "System.Int64"},
          {"shownBestScore", "System.Int64"}}},
        {"UIGameHud",
         "Game.SceneSingleton`1",
         {{"timeText", kText},
          {"fillImage", "TovraEngine.UI.Image"},
          {"countText", kText},
          {"pauseButton", kButton},
          {"flashOverlay", "TovraEngine.UI.Graphic"},
          {"worldCamera", "TovraEngine.Camera"},
          {"shareButton", kButton},
          {"lastScoreText", kText},
          {"currencyText", kText},
          {"firstEffect", kTween},
          {"secondEffect", kTween},
          {"tapScreen", "Game.UIJoystick"},
          {"pauseScreen", "Game.UIPauseScreen"},
          {"startBanner", "Game.TweenSequencePanel"},
          {"resultScreen", "Game.UIResultScreen"},
          {"marker", "TovraEngine.GameObject"},
          {"scoreTween", kTween},
          {"sharePanel", "Game.UISharePanel"},
          {"subScreenToggle", "TovraEngine.UI.Toggle"},
          {"toggleScreen", "Game.UIScreen"},
          {"progressValue", "Game.SmoothedValue"},
          {"flashAlpha", "Game.SmoothedValue"},
          {"flashHoldTimer", "System.Single"},
          {"flashRising", "System.Boolean"},
          {"shownCurrency", "System.Int64"},
          {"shownLastScore", "System.Int64"}}},
        {"ShopPanel",
         "Game.SceneSingleton`1",
         {{"selectButton", kButton},
          {"backButton", kButton},
          {"focusPoint", "TovraEngine.Transform"},
          {"stageObject", "TovraEngine.GameObject"},
          {"carousel", "Game.ItemCarousel"},
          {"buyButton", kButton},
          {"priceLabel", kText},
          {"currencyLabel", kText},
          {"openTween", kTween}}},
    };
    return cases;
}

std::string TypeName(const qorvax::Field& field)
{
    const qorvax::Class* klass = field.GetType()->klass;
    if (klass->IsArray())
        return klass->GetElementClass()->GetFullName() + "[]";
    return klass->GetFullName();
}

class SkeletonComponents : public testing::Test
{
protected:
    static void SetUpTestSuite() { game_tests::EnsureGameRuntime(); }
};

TEST_F(SkeletonComponents, EachClassHasItsStoredFieldsInOrder)
{
    for (const SkeletonCase& expected : Cases())
    {
        SCOPED_TRACE(expected.className);
        qorvax::Class* klass = qorvax::FindClass(qorvax::GetOrCreateImage("Game.dll"), "Game", expected.className);
        ASSERT_NE(klass, nullptr);
        ASSERT_NE(klass->GetParent(), nullptr);
        EXPECT_EQ(klass->GetParent()->GetFullName(), expected.parent);
        EXPECT_TRUE(klass->IsSubclassOf(qorvax::ClassOf<TovraEngine::QorvaxBehaviour>()));
        std::vector<std::string> stored;
        for (const qorvax::Field* field : klass->GetFields())
            if (!field->IsStatic() && field->IsPublic())
                stored.push_back(field->GetName() + " " + TypeName(*field));
        std::vector<std::string> wanted;
        for (const StoredField& field : expected.fields)
            wanted.push_back(std::string(field.name) + " " + field.type);
        EXPECT_EQ(stored, wanted);
    }
}

TEST_F(SkeletonComponents, SceneSingletonBasesAreInstancesOverTheirOwnClass)
{
    for (const SkeletonCase& expected : Cases())
    {
        qorvax::Class* klass = qorvax::FindClass(qorvax::GetOrCreateImage("Game.dll"), "Game", expected.className);
        ASSERT_NE(klass, nullptr);
        qorvax::Class* parent = klass->GetParent();
        if (!parent->IsGenericInstance())
            continue;
        SCOPED_TRACE(expected.className);
        ASSERT_EQ(parent->GetGenericArguments().size(), 1u);
        EXPECT_EQ(parent->GetGenericArguments()[0], klass);
    }
}

TEST_F(SkeletonComponents, ConstructorsSetTheDescribedDefaults)
{
    auto* menu = qorvax::New<Game::UIMainMenu>();
    EXPECT_EQ(menu->nextState, 2);
    EXPECT_EQ(menu->shownCurrency, -100);
    EXPECT_EQ(menu->shownLastScore, -100);
    EXPECT_EQ(menu->shownBestScore, -100);
    EXPECT_EQ(menu->transitionTimer, 0.0f);
    auto* hud = qorvax::New<Game::UIGameHud>();
    EXPECT_TRUE(hud->flashRising);
    ASSERT_NE(hud->progressValue, nullptr);
    ASSERT_NE(hud->flashAlpha, nullptr);
    EXPECT_NE(hud->progressValue, hud->flashAlpha);
    EXPECT_EQ(hud->flashHoldTimer, 0.0f);
    EXPECT_EQ(hud->shownCurrency, -100);
    EXPECT_EQ(hud->shownLastScore, -100);
}
template <class T> T* ExpectRegistered(game_tests::GameWorld& world)
{
    T* component = world.AddScript<T>(world.NewGameObject(qorvax::ClassOf<T>()->GetName().c_str()));
    EXPECT_NE(component, nullptr) << qorvax::ClassOf<T>()->GetName();
    if (component == nullptr)
        return nullptr;
    if constexpr (std::is_base_of_v<Game::SceneSingleton<T>, T>)
    {
        EXPECT_EQ(T::get_StoredInstance(), component);
        auto* field = qorvax::ClassOf<Game::SceneSingleton<T>>()->GetField("instance");
        *static_cast<T**>(field->GetStaticAddress()) = nullptr;
    }
    return component;
}
// Loads and registers; its object goes before the frame, since its start and updates act on the
// scene (their own suites test them).
template <class T> void ExpectRegisteredThenRemoved(game_tests::GameWorld& world)
{
    if (T* component = ExpectRegistered<T>(world))
        TovraEngine::Object::DestroyImmediate(component->get_gameObject());
}

class SkeletonComponentsOnGameObjects : public game_tests::GameWorld
{
};

TEST_F(SkeletonComponentsOnGameObjects, EachLoadsAsAScriptAndTheSceneSingletonsRegister)
{
    managed_api_tests::ManagedApiLogRecorder log;
    ExpectRegisteredThenRemoved<Game::SceneFlow>(*this);
    ExpectRegistered<Game::GameFlowRunner>(*this);
    ExpectRegistered<Game::PlayArea>(*this);
    ExpectRegistered<Game::SpawnDirector>(*this);
    ExpectRegistered<Game::CameraFollowZoom>(*this);
    ExpectRegisteredThenRemoved<Game::UIBootScreen>(*this);
    ExpectRegisteredThenRemoved<Game::UILoadingScene>(*this);
    ExpectRegisteredThenRemoved<Game::UIMainMenu>(*this);
    ExpectRegistered<Game::UIGameHud>(*this);
    ExpectRegisteredThenRemoved<Game::ShopPanel>(*this);
    RunFrame();
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().message;
}
} // namespace
