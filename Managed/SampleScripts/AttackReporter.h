#pragma once
// A sample script of the game's "Reports" scene. It makes its `prey` object an actor unit of the
// unit registry (a kinematic body on its collider so triggers see it) and, at fixed step
// `pushStep`, pushes it to `pushTo`, inside the removal zone; it prints the step of the push and
// the first fixed step at which the registry no longer holds the prey. It also makes `hunter` an
// actor and `creature` the creature, the hunter's target, and at frame `fireFrame` has the effect
// spawner fire the attack (`projectilePrefab` from the hunter's point `pointName` at
// `attackSpeed`, hit sound `hitSound`) at the creature; it prints the shot's position and yaw each
// frame, the frame in whose update the hit sound is first heard playing, and, when the shot has
// gone, whether the hit sound plays.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/UnitProjectile.h"
#include "Managed/SampleScripts/SampleActor.h"
#include "Managed/SampleScripts/SampleCreature.h"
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
    TovraEngine::GameObject* hunter;
    TovraEngine::GameObject* creature;
    int32_t fireFrame;
    float attackSpeed;
    qorvax::String* projectilePrefab;
    qorvax::String* pointName;
    qorvax::String* hitSound;

    int32_t fixedSteps;
    int32_t frames;
    int32_t preyId;
    bool preyReported;
    SampleUnit* hunterUnit;
    Game::UnitProjectile* shot;
    bool shotReported;
    bool hitHeard;

    void Start();
    void FixedUpdate();
    void Update();
    void LateUpdate();

    QORVAX_CLASS(AttackReporter, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts",
                 "AttackReporter")
    {
        c.Field("prey", &AttackReporter::prey);
        c.Field("pushStep", &AttackReporter::pushStep);
        c.Field("pushTo", &AttackReporter::pushTo);
        c.Field("hunter", &AttackReporter::hunter);
        c.Field("creature", &AttackReporter::creature);
        c.Field("fireFrame", &AttackReporter::fireFrame);
        c.Field("attackSpeed", &AttackReporter::attackSpeed);
        c.Field("projectilePrefab", &AttackReporter::projectilePrefab);
        c.Field("pointName", &AttackReporter::pointName);
        c.Field("hitSound", &AttackReporter::hitSound);
        c.Field("fixedSteps", &AttackReporter::fixedSteps, qorvax::kFieldPrivate);
        c.Field("frames", &AttackReporter::frames, qorvax::kFieldPrivate);
        c.Field("preyId", &AttackReporter::preyId, qorvax::kFieldPrivate);
        c.Field("preyReported", &AttackReporter::preyReported, qorvax::kFieldPrivate);
        c.Field("hunterUnit", &AttackReporter::hunterUnit, qorvax::kFieldPrivate);
        c.Field("shot", &AttackReporter::shot, qorvax::kFieldPrivate);
        c.Field("shotReported", &AttackReporter::shotReported, qorvax::kFieldPrivate);
        c.Field("hitHeard", &AttackReporter::hitHeard, qorvax::kFieldPrivate);
        c.Method("Start", &AttackReporter::Start);
        c.Method("FixedUpdate", &AttackReporter::FixedUpdate);
        c.Method("Update", &AttackReporter::Update);
        c.Method("LateUpdate", &AttackReporter::LateUpdate);
    }
};
} // namespace SampleScripts

QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::AttackReporter);
