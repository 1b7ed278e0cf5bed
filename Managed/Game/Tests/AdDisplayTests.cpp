// The ad display on live game objects over the banner package: the manager's requests, the
// provider's banner and interstitial, and banner slots keyed by scene and object name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Kits/Ads/BannerPackage.h"
#include "Managed/Game/Data/AdDisplayManager.h"
#include "Managed/Game/Data/BannerSlot.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Runtime/Loading/RuntimeScene.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
using Game::AdDisplayManager;
using Game::BannerSlot;

class AdDisplayWorld : public game_tests::GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        OwnScriptOf<AdDisplayManager>();
        OwnScriptOf<Game::BannerAdProvider>();
        Package().Reset();
        m_PreviousScene = GetRuntimeSceneManager().GetActiveScene();
    }
    void TearDown() override
    {
        if (m_PreviousScene != nullptr) GetRuntimeSceneManager().SetActiveScene(m_PreviousScene);
        for (RuntimeScene* scene : m_Scenes)
        {
            scene->DestroyLevelManagers();
            GetRuntimeSceneManager().RemoveScene(scene);
        }
        Package().Reset();
        GameWorld::TearDown();
    }
    static ads::BannerPackage& Package() { return ads::BannerPackage::Shared(); }
    static int Count(const std::string& prefix)
    {
        const auto& calls = Package().Calls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
            return call.rfind(prefix, 0) == 0;
        }));
    }
    // A new active scene of that name.
    void EnterScene(const std::string& name)
    {
        RuntimeScene* scene = GetRuntimeSceneManager().CreateEmptyScene();
        scene->SetName(name);
        m_Scenes.push_back(scene);
        ASSERT_TRUE(GetRuntimeSceneManager().SetActiveScene(scene));
    }
    // A slot on a new object of that name, woken and started as loading does; its banner.
    ads::BannerHandle StartSlot(const char* objectName, BannerSlot*& slot)
    {
        Tovra::GameObject& holder = NewGameObject(objectName);
        slot = AddScript<BannerSlot>(holder);
        slot->Start();
        int32_t banner = 0;
        const auto& calls = Package().Calls();
        for (auto call = calls.rbegin(); call != calls.rend(); ++call)
            if (call->rfind("create banner", 0) == 0)
            {
                banner = std::stoi(call->substr(call->rfind(' ') + 1));
                break;
            }
        return banner;
    }
    // Destroying its object sends the slot its OnDestroy.
    static void RemoveSlot(BannerSlot* slot) { TovraEngine::Object::DestroyImmediate(slot->get_gameObject()); }

private:
    RuntimeScene* m_PreviousScene = nullptr;
    std::vector<RuntimeScene*> m_Scenes;
};
} // namespace

TEST_F(AdDisplayWorld, RequestsBeforeInitializeDoNothing)
{
    AdDisplayManager* manager = AdDisplayManager::get_Instance();
    ASSERT_NE(manager, nullptr);
    Tracked(manager->get_gameObject());
    EXPECT_EQ(AdDisplayManager::get_Instance(), manager);
    manager->ShowBanner();
    manager->HideBanner();
    manager->ShowInterstitial();
    EXPECT_EQ(manager->get_Provider(), nullptr);
    EXPECT_TRUE(Package().Calls().empty());
}

TEST_F(AdDisplayWorld, AnInterstitialShowsOnlyAfterItsLoadCompleted)
{
    AdDisplayManager* manager = AdDisplayManager::get_Instance();
    Tracked(manager->get_gameObject());
    manager->Initialize();
    ASSERT_NE(manager->get_Provider(), nullptr);
    EXPECT_TRUE(Package().IsInitialized());
    EXPECT_EQ(Count("create banner 7 2 -> 1"), 1);
    EXPECT_EQ(Count("load interstitial"), 1);

    manager->ShowInterstitial();
    EXPECT_EQ(Package().InterstitialsShown(), 0) << "still loading";
    EXPECT_EQ(Count("load interstitial"), 2) << "a new load is asked for";
    ASSERT_TRUE(Package().CompleteInterstitialLoad());
    manager->ShowInterstitial();
    EXPECT_EQ(Package().InterstitialsShown(), 1);
    EXPECT_FALSE(Package().IsInterstitialLoaded());
}

TEST_F(AdDisplayWorld, TheProvidersBannerRefreshesAndShowsAndIsReadyOnceLoaded)
{
    AdDisplayManager* manager = AdDisplayManager::get_Instance();
    Tracked(manager->get_gameObject());
    manager->Initialize();
    EXPECT_FALSE(manager->get_Provider()->IsReady());
    manager->ShowBanner();
    ASSERT_TRUE(Package().CompleteBannerLoad());
    EXPECT_TRUE(manager->get_Provider()->IsReady());
    EXPECT_TRUE(Package().IsOnScreen(1));
    manager->HideBanner();
    EXPECT_FALSE(Package().IsOnScreen(1));
    manager->ShowBanner();
    EXPECT_TRUE(Package().IsOnScreen(1));
    EXPECT_EQ(Count("create banner"), 1) << "one banner for the run";
    EXPECT_EQ(Count("banner 1 refresh"), 2);
}

TEST_F(AdDisplayWorld, SlotsShareABannerOnlyForEqualSceneAndObjectNames)
{
    BannerSlot* slot = nullptr;
    EnterScene("AdSceneA");
    const ads::BannerHandle first = StartSlot("AdSlot", slot);
    EXPECT_TRUE(Package().IsInitialized()) << "the slot's wake initialises the package";
    EXPECT_EQ(Package().ShowWhenLoaded(first), true);
    RemoveSlot(slot);
    EnterScene("AdSceneB");
    const ads::BannerHandle second = StartSlot("AdSlot", slot);
    RemoveSlot(slot);
    EnterScene("AdSceneA");
    StartSlot("AdSlot", slot);
    RemoveSlot(slot);
    EXPECT_NE(first, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(Count("create banner"), 2) << "scene A's slot came back to its own banner";
}

TEST_F(AdDisplayWorld, ASlotRemovedWhileLoadingStaysHiddenAndReturningShowsTheSameBanner)
{
    BannerSlot* slot = nullptr;
    EnterScene("AdSceneLoading");
    const ads::BannerHandle banner = StartSlot("LoadingSlot", slot);
    RemoveSlot(slot);
    ASSERT_TRUE(Package().CompleteBannerLoad());
    EXPECT_TRUE(Package().IsLoaded(banner));
    EXPECT_FALSE(Package().IsOnScreen(banner)) << "removed before its load completed";

    StartSlot("LoadingSlot", slot);
    EXPECT_TRUE(Package().IsOnScreen(banner)) << "the same, loaded banner shows again";
    EXPECT_EQ(Count("create banner"), 1);
    RemoveSlot(slot);
    EXPECT_FALSE(Package().IsOnScreen(banner)) << "a loaded banner is hidden as its slot goes";
}
