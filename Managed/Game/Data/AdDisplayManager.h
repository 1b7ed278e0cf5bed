#pragma once
// The game's one way to the ads: a manager on an object that survives scene loads, asked to show
// or hide the banner or show an interstitial; every request before Initialize does nothing.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/AdProvider.h"
#include "Managed/Game/Data/PersistentInstance.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class AdDisplayManager : public TovraEngine::QorvaxBehaviour
{
public:
    AdProvider* provider;

    // Made on first use (and again when its object was destroyed).
    static AdDisplayManager* get_Instance() { return PersistentInstance(s_Instance, Literals::kObjectAdDisplayManager); }

    void Initialize()
    {
        provider = get_gameObject()->AddComponent<BannerAdProvider>();
        provider->Initialize();
    }
    void ShowBanner()
    {
        if (HasProvider()) provider->ShowBanner();
    }
    // The menu's every-frame request: the banner back on screen when it is loaded and hidden,
    // never a new load (the flow's ShowBanner makes those).
    void TryShow()
    {
        if (!HasProvider() || !provider->GetClass()->IsSubclassOf(qorvax::ClassOf<BannerAdProvider>())) return;
        static_cast<BannerAdProvider*>(provider)->ShowIfHidden();
    }
    void HideBanner()
    {
        if (HasProvider()) provider->HideBanner();
    }
    void ShowInterstitial()
    {
        if (HasProvider()) provider->ShowInterstitial();
    }
    AdProvider* get_Provider() { return provider; }

    QORVAX_CLASS(AdDisplayManager, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "AdDisplayManager")
    {
        c.StaticField("instance", &s_Instance, qorvax::kFieldPrivate);
        c.Field("provider", &AdDisplayManager::provider);
        c.Property("Instance", &AdDisplayManager::get_Instance);
        c.Property("Provider", &AdDisplayManager::get_Provider);
        c.Method("Initialize", &AdDisplayManager::Initialize);
        c.Method("ShowBanner", &AdDisplayManager::ShowBanner);
        c.Method("TryShow", &AdDisplayManager::TryShow);
        c.Method("HideBanner", &AdDisplayManager::HideBanner);
        c.Method("ShowInterstitial", &AdDisplayManager::ShowInterstitial);
    }

private:
    bool HasProvider() { return TovraEngine::Object::op_Implicit(provider); }

    static inline AdDisplayManager* s_Instance = nullptr;
};
} // namespace Game
