#pragma once
// A sample script of the game's "Main" scene (the writer's --shop-report), kept across scene loads:
// in Start it grants its amount of currency while the player owns none, saved at once; each update
// it prints what changed of the flow state, the shop's front item and its snap, the balance and the
// owned creatures, and, once a run's player unit stands in a level, the scene and its creature.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class ShopReporter : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t grantAmount;
    int32_t shownState;
    int32_t shownFront;
    bool wasMoving;
    int64_t shownCurrency;
    int32_t shownOwned;
    bool runReported;

    void ctor()
    {
        shownState = -1;
        shownFront = -1;
        shownCurrency = -1;
        shownOwned = -1;
    }
    void Start();
    void Update();

    QORVAX_CLASS(ShopReporter, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "ShopReporter")
    {
        c.Field("grantAmount", &ShopReporter::grantAmount);
        c.Field("shownState", &ShopReporter::shownState, qorvax::kFieldPrivate);
        c.Field("shownFront", &ShopReporter::shownFront, qorvax::kFieldPrivate);
        c.Field("wasMoving", &ShopReporter::wasMoving, qorvax::kFieldPrivate);
        c.Field("shownCurrency", &ShopReporter::shownCurrency, qorvax::kFieldPrivate);
        c.Field("shownOwned", &ShopReporter::shownOwned, qorvax::kFieldPrivate);
        c.Field("runReported", &ShopReporter::runReported, qorvax::kFieldPrivate);
        c.Constructor(&ShopReporter::ctor);
        c.Method("Start", &ShopReporter::Start);
        c.Method("Update", &ShopReporter::Update);
    }
};
} // namespace SampleScripts

QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::ShopReporter);
