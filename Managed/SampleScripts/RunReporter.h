#pragma once
// A sample script of the game's "Stage1" scene (in bundles written with --run-report) that only
// watches the run: after each frame's updates it prints the frame's time step, the player
// creature's place, state, level and view size, the flow's state, the run score (counterE), how
// many units the main group holds and each of those units' record, place, state and size. It
// changes nothing, so the run is the one played without it.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class RunReporter : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t frames;

    void LateUpdate();

    QORVAX_CLASS(RunReporter, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "RunReporter")
    {
        c.Field("frames", &RunReporter::frames, qorvax::kFieldPrivate);
        c.Method("LateUpdate", &RunReporter::LateUpdate);
    }
};
} // namespace SampleScripts

QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::RunReporter);
