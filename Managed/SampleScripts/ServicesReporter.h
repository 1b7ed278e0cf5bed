#pragma once
// A sample script of the game's "Main" scene over the outside services: in Start it loads the
// saved progress, sets up the ads, the rewarded video and the game services and shows the banner;
// once the banner is on screen it asks for a rewarded video and logs the currency after the
// video's reward; once the player has signed in it shows the waiting indicator and reports the
// progress, logging every new call of the native-services plug-in with its update number, until
// the last report's completion has hidden the indicator.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class ServicesReporter : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t updates;
    int32_t stage;
    int64_t startCurrency;
    int32_t callsSeen;

    void Start();
    void Update();

    QORVAX_CLASS(ServicesReporter, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "ServicesReporter")
    {
        c.Field("updates", &ServicesReporter::updates, qorvax::kFieldPrivate);
        c.Field("stage", &ServicesReporter::stage, qorvax::kFieldPrivate);
        c.Field("startCurrency", &ServicesReporter::startCurrency, qorvax::kFieldPrivate);
        c.Field("callsSeen", &ServicesReporter::callsSeen, qorvax::kFieldPrivate);
        c.Method("Start", &ServicesReporter::Start);
        c.Method("Update", &ServicesReporter::Update);
    }

private:
    void LogNewCalls();
};
} // namespace SampleScripts

QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::ServicesReporter);
