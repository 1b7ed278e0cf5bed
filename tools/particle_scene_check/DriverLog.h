#pragma once
// What the player's log of a particle scene tells: the clock's delta at the scene's load and of
// each frame (ParticleDriver), the driver's pause, play and end, and each "OnParticleCollision"
// call that CollisionLogger logged, by the frame it came in.
#include <map>
#include <string>
#include <vector>

namespace particle_check
{
struct LoggedCollisionCall
{
    int frame = 0; // 0: the scene's load
    std::string receiver, other;
    int call = 0;
};

struct DriverLog
{
    float loadDelta = -1.0f;
    std::map<int, float> deltas;
    // The frames the driver paused and played its `systems` systems at and quit at; -1 when not logged.
    int pausedAt = -1, playedAt = -1, doneAt = -1;
    int lastFrame = 0;
    std::vector<LoggedCollisionCall> collisions;

    // False, having said why, unless the log holds the load's delta and every frame's up to the last.
    bool Read(const char* program, const char* path, int systems);
};
} // namespace particle_check
