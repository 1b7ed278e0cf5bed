#pragma once
// A sample script of the game's "Main" scene: in Start it loads the saved progress through the
// game data hub and logs the currency, then the player data's other values and the owned and
// selected creatures; while the player owns none it grants its stored kind and
// amount through the progress service, and at its second update logs the messages of the popups
// shown and the currency then held.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class ProgressReporter : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t grantKind;
    int32_t grantAmount;
    bool granted;
    int32_t updates;

    void Start();
    void Update();

    QORVAX_CLASS(ProgressReporter, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "ProgressReporter")
    {
        c.Field("grantKind", &ProgressReporter::grantKind);
        c.Field("grantAmount", &ProgressReporter::grantAmount);
        c.Field("granted", &ProgressReporter::granted, qorvax::kFieldPrivate);
        c.Field("updates", &ProgressReporter::updates, qorvax::kFieldPrivate);
        c.Method("Start", &ProgressReporter::Start);
        c.Method("Update", &ProgressReporter::Update);
    }
};
} // namespace SampleScripts

QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::ProgressReporter);
