#pragma once
// A banner placed in a scene: one banner per scene and object name for the whole run, shared
// through a class-wide registry, shown as its slot starts and hidden as the slot goes (one still
// loading stays hidden when its load completes).
#include "Kits/Qorvax/Dictionary.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class BannerSlot : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t bannerSize;
    int32_t screenAnchor;

    void ctor()
    {
        bannerSize = 2;
        screenAnchor = 7;
    }
    void Awake();
    void Start();
    void OnDestroy();

    // The active scene's name, the separator and the object's name.
    qorvax::String* SlotKey();

    QORVAX_CLASS(BannerSlot, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "BannerSlot")
    {
        c.StaticField("registry", &s_Registry, qorvax::kFieldPrivate);
        c.Field("bannerSize", &BannerSlot::bannerSize);
        c.Field("screenAnchor", &BannerSlot::screenAnchor);
        c.Constructor(&BannerSlot::ctor);
        c.Method("Awake", &BannerSlot::Awake);
        c.Method("Start", &BannerSlot::Start);
        c.Method("OnDestroy", &BannerSlot::OnDestroy);
        c.Method("SlotKey", &BannerSlot::SlotKey);
    }

private:
    static qorvax::Dictionary<qorvax::String*, int32_t>* Registry();

    static inline qorvax::Dictionary<qorvax::String*, int32_t>* s_Registry = nullptr;
};

// Starts an interstitial as its scene starts.
class InterstitialOnStart : public TovraEngine::QorvaxBehaviour
{
public:
    void Awake();
    void Start();

    QORVAX_CLASS(InterstitialOnStart, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "InterstitialOnStart")
    {
        c.Method("Awake", &InterstitialOnStart::Awake);
        c.Method("Start", &InterstitialOnStart::Start);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::BannerSlot);
QORVAX_DESCRIBED_IN_SOURCE(Game::InterstitialOnStart);
