#pragma once
// A sample script of the game's "Stage1" scene (in bundles written with --spawn-report): in Start
// it stands a test player creature of view size `playerSize` at `playerPosition` and makes it the
// run's player (the tables and the stage record loaded when the flow has not), so that the spawn
// director's slot spawner fills the stage's spawn slots. After every frame it prints the frame's
// time step and, for every actor of the spawner's main group, its spawn (record, kind, size,
// place, slot), each change of its current state, its place and its scale.
#include "Kits/Qorvax/Dictionary.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class SpawnReporter : public TovraEngine::QorvaxBehaviour
{
public:
    using CodeMap = qorvax::Dictionary<int32_t, int32_t>;

    TovraEngine::Vector3 playerPosition;
    float playerSize;

    Game::Unit* player;
    int32_t frames;
    CodeMap* lastCodes;

    void Start();
    void LateUpdate();

    QORVAX_CLASS(SpawnReporter, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "SpawnReporter")
    {
        c.Field("playerPosition", &SpawnReporter::playerPosition);
        c.Field("playerSize", &SpawnReporter::playerSize);
        c.Field("player", &SpawnReporter::player, qorvax::kFieldPrivate);
        c.Field("frames", &SpawnReporter::frames, qorvax::kFieldPrivate);
        c.Field("lastCodes", &SpawnReporter::lastCodes, qorvax::kFieldPrivate);
        c.Method("Start", &SpawnReporter::Start);
        c.Method("LateUpdate", &SpawnReporter::LateUpdate);
    }
};
} // namespace SampleScripts

QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::SpawnReporter);
