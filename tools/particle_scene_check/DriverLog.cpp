#include "tools/particle_scene_check/DriverLog.h"

#include <cstdio>
#include <fstream>

namespace particle_check
{
bool DriverLog::Read(const char* program, const char* path, int systems)
{
    std::ifstream in(path);
    if (!in)
    {
        std::fprintf(stderr, "%s: %s cannot be read\n", program, path);
        return false;
    }
    std::string line;
    while (std::getline(in, line))
    {
        int frame = 0, count = 0, playing = 0, call = 0;
        float delta = 0.0f;
        char state[16] = {}, receiver[64] = {}, other[64] = {};
        if (std::sscanf(line.c_str(), "ParticleDriver: frame %d delta %f", &frame, &delta) == 2)
        {
            deltas[frame] = delta;
            lastFrame = frame;
        }
        else if (std::sscanf(line.c_str(), "ParticleDriver: loaded, delta %f", &delta) == 1)
            loadDelta = delta;
        else if (std::sscanf(line.c_str(), "ParticleDriver: %15s %d systems at frame %d, %d playing", state, &count,
                             &frame, &playing) == 4 &&
                 count == systems)
        {
            if (std::string(state) == "paused" && playing == 0) pausedAt = frame;
            if (std::string(state) == "played" && playing == systems) playedAt = frame;
        }
        else if (std::sscanf(line.c_str(), "ParticleDriver: done at frame %d", &frame) == 1)
            doneAt = frame;
        // The messages of a frame follow its Update's line.
        else if (std::sscanf(line.c_str(), "CollisionLogger: %63s OnParticleCollision %63s call %d", receiver, other,
                             &call) == 3)
            collisions.push_back({lastFrame, receiver, other, call});
    }
    if (loadDelta < 0.0f)
    {
        std::fprintf(stderr, "%s: the log has no delta time of the scene's load\n", program);
        return false;
    }
    for (int f = 1; f <= lastFrame; ++f)
        if (deltas.count(f) == 0)
        {
            std::fprintf(stderr, "%s: the log has no delta time for frame %d\n", program, f);
            return false;
        }
    return true;
}
} // namespace particle_check
