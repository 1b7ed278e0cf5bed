// Checks a particle scene's target, saved by the player as a PNG, against the particles the
// scene's settings give, stepped here (ParticleStepper.h) from the delta times the ParticleDriver
// script logged: once at the scene's load, whose end steps the systems, then every frame but those
// it kept the systems paused. Every pixel of the target whose centre lies clearly inside or outside
// the squares is compared with the clear colour and the squares blended over it in emission order
// (ParticlePixels.h). Nothing is taken from an earlier run.
//
// The particle scene (sample_bundle_writer --particle-scene): five systems, the last the fourth's
// death sub-emitter, which leaves its burst where each parent particle died; every burst must show
// in some compared pixels.
// The collision scene (sample_bundle_writer --particle-collision 3d|2d, `--collision`): one system
// falling on a collider of the 3D or 2D physics and turned back by the collision response; the log
// must hold "OnParticleCollision" on both game objects once in each frame with hits
// (CollisionCheck.cpp). `--bounce B` checks against another bounce than the scene's (a wrong one
// must fail).
// The wind scene (sample_bundle_writer --particle-wind, `--wind`): one system pushed along world +x by
// a directional wind zone through its external-forces module, the pull its strength times the
// module's multiplier every step. `--strength S` checks against another strength than the zone's (a
// wrong one must fail).
// The legacy emitter scene (sample_bundle_writer --legacy-emitter, `--legacy`): no target, only the
// log's particle counts (LegacyCheck.cpp), the reserve trunc(emission × energy + 0.99999994) of the
// scene's settings. `--reserve N` checks against another reserve (a wrong one must fail).
// usage: particle_scene_check [--collision 3d|2d [--bounce B] | --wind [--strength S]] TARGET.png PLAYER-LOG
//        particle_scene_check --legacy [--reserve N] PLAYER-LOG
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "tools/particle_scene_check/CollisionCheck.h"
#include "tools/particle_scene_check/DriverLog.h"
#include "tools/particle_scene_check/LegacyCheck.h"
#include "tools/particle_scene_check/ParticlePixels.h"
#include "tools/sample_bundle_writer/LegacyEmitterLayout.h"
#include "tools/sample_bundle_writer/ParticleWindLayout.h"

namespace
{
using namespace particle_check;
using namespace particle_scene;
const char* const kProgram = "particle_scene_check";

int CheckParticleScene(const char* target, const char* logPath, bool wind, float windStrength)
{
    std::vector<const SystemLayout*> layouts(std::begin(kSystems), std::end(kSystems));
    if (wind)
        layouts.assign(std::begin(particle_wind_scene::kSystems), std::end(particle_wind_scene::kSystems));
    DriverLog log;
    pixel_check::Frame frame;
    frame.program = kProgram;
    if (!log.Read(kProgram, logPath, int(layouts.size())) ||
        !frame.Read(target, kTargetWidth, kTargetHeight))
        return 1;
    if (log.pausedAt != kPauseFrame || log.playedAt != kPlayFrame || log.doneAt != kQuitFrame ||
        log.lastFrame != kQuitFrame)
    {
        std::fprintf(stderr,
                     "%s: the log shows the systems paused at %d, played at %d and done at %d, not %d, %d, %d\n",
                     kProgram, log.pausedAt, log.playedAt, log.doneAt, kPauseFrame, kPlayFrame, kQuitFrame);
        return 1;
    }

    std::vector<SimulatedSystem> systems;
    for (const SystemLayout* layout : layouts)
        systems.emplace_back(*layout);
    if (wind)
    {
        // The zone's forward axis, its main strength and the module's multiplier.
        using namespace particle_wind_scene;
        const F3 forward = Rotate(kZoneRotation, F3{0.0f, 0.0f, 1.0f});
        systems.front().SetWind(forward * (windStrength * kMultiplier));
    }
    // Each burst of a death sub-emitter: the sub-emitter, where it was and its first particle.
    struct Burst
    {
        size_t system = 0, first = 0;
        F3 at;
    };
    std::vector<Burst> bursts;
    // A system that does not play on awake is a sub-emitter: its parents alone give it particles,
    // the frame's deaths once its parent's step is done.
    auto step = [&](float dt) {
        for (SimulatedSystem& system : systems)
        {
            if (!system.Layout().playOnAwake) continue;
            system.StepFrame(dt);
            const int sub = system.Layout().deathSubEmitter;
            for (const F3& at : system.TakeDeaths())
            {
                bursts.push_back({size_t(sub), systems[size_t(sub)].Particles().size(), at});
                systems[size_t(sub)].AddBurst(at);
            }
        }
    };
    step(log.loadDelta);
    for (int f = 1; f <= log.doneAt; ++f)
    {
        // The systems stood still from the pause's frame up to the play's.
        if (f >= log.pausedAt && f < log.playedAt) continue;
        step(log.deltas[f]);
    }

    pixel_check::Tally tally;
    tally.program = kProgram;
    const TargetComparison compared = CompareTarget(kProgram, frame, systems, tally);
    // Every burst shows where its parent particle died: some pixel inside its squares was compared.
    int seen = 0;
    for (const Burst& burst : bursts)
    {
        const SystemLayout& layout = systems[burst.system].Layout();
        int pixels = 0;
        for (int k = 0; k < int(layout.burstCount); ++k)
            pixels += compared.compared[compared.firstQuad[burst.system] + burst.first + size_t(k)];
        if (pixels > 0)
            ++seen;
        else
            std::fprintf(stderr, "%s: no pixel of the %s burst at %.3f, %.3f could be compared\n", kProgram,
                         layout.name, double(burst.at.x), double(burst.at.y));
    }
    if (seen == int(bursts.size()))
        std::printf("%s: every one of the %zu bursts shows where its parent particle died\n", kProgram,
                    bursts.size());
    else
        std::printf("%s: %d of %zu bursts show where their parent particles died\n", kProgram, seen, bursts.size());
    const int status = tally.Report();
    return seen == int(bursts.size()) ? status : 1;
}

int Usage()
{
    std::fprintf(stderr, "usage: particle_scene_check [--collision 3d|2d [--bounce B] | --wind [--strength S]] TARGET.png "
                         "PLAYER-LOG\n"
                         "       particle_scene_check --legacy [--reserve N] PLAYER-LOG\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--legacy")
    {
        using namespace legacy_emitter_scene;
        return CheckLegacyEmitterScene(int(std::trunc(double(kEmission) * double(kEnergy) + 0.99999994)), argv[2]);
    }
    if (argc == 5 && std::string(argv[1]) == "--legacy")
    {
        char* end = nullptr;
        const long reserve = std::strtol(argv[3], &end, 10);
        if (std::string(argv[2]) != "--reserve" || end == argv[3] || *end != '\0' || reserve < 1 || reserve > 100000)
            return Usage();
        return CheckLegacyEmitterScene(int(reserve), argv[4]);
    }
    if (argc == 3) return CheckParticleScene(argv[1], argv[2], false, 0.0f);
    if ((argc == 4 || argc == 6) && std::string(argv[1]) == "--wind")
    {
        float strength = particle_wind_scene::kZoneStrength;
        if (argc == 6)
        {
            char* end = nullptr;
            strength = std::strtof(argv[3], &end);
            if (std::string(argv[2]) != "--strength" || end == argv[3] || *end != '\0') return Usage();
        }
        return CheckParticleScene(argv[argc - 2], argv[argc - 1], true, strength);
    }
    if ((argc != 5 && argc != 7) || std::string(argv[1]) != "--collision") return Usage();
    const std::string mode = argv[2];
    if (mode != "3d" && mode != "2d") return Usage();
    float bounce = particle_collision_scene::kBounce;
    if (argc == 7)
    {
        char* end = nullptr;
        bounce = std::strtof(argv[4], &end);
        if (std::string(argv[3]) != "--bounce" || end == argv[4] || *end != '\0') return Usage();
    }
    return CheckCollisionScene(mode == "3d", bounce, argv[argc - 2], argv[argc - 1]);
}
