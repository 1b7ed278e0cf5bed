#pragma once
// A sample script of the game's "Stage1" scene: it makes its `prey` object an actor unit of the
// unit registry (a kinematic body on its collider so triggers see it) and, at fixed step
// `pushStep`, pushes it to `pushTo`, inside the removal zone; it prints the step of the push and
// the first fixed step at which the registry no longer holds the prey.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/SampleScripts/SampleUnit.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class AttackReporter : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::GameObject* prey;
    int32_t pushStep;
    TovraEngine::Vector3 pushTo;

    int32_t fixedSteps;
    int32_t preyId;
    SampleUnit* preyUnit;
    bool preyReported;

    void Start();
    void FixedUpdate();

    QORVAX_CLASS(AttackReporter, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts",
                 "AttackReporter")
    {
        c.Field("prey", &AttackReporter::prey);
        c.Field("pushStep", &AttackReporter::pushStep);
        c.Field("pushTo", &AttackReporter::pushTo);
        c.Field("fixedSteps", &AttackReporter::fixedSteps, qorvax::kFieldPrivate);
        c.Field("preyId", &AttackReporter::preyId, qorvax::kFieldPrivate);
        c.Field("preyUnit", &AttackReporter::preyUnit, qorvax::kFieldPrivate);
        c.Field("preyReported", &AttackReporter::preyReported, qorvax::kFieldPrivate);
        c.Method("Start", &AttackReporter::Start);
        c.Method("FixedUpdate", &AttackReporter::FixedUpdate);
    }
};
} // namespace SampleScripts
