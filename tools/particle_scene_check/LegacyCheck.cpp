#include "tools/particle_scene_check/LegacyCheck.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/sample_bundle_writer/LegacyEmitterLayout.h"

namespace
{
const char* const kProgram = "particle_scene_check";
// A frame shorter than this updates no emitter.
constexpr float kMinFrameDelta = 0.0001f;

struct LoggedMoment
{
    float delta = 0.0f;
    int count = -1;
};

// The emitter with its animator, as the scene's settings give them: the rate drawn between the two
// emission bounds is cut to the reserve (both bounds lie above it), so each update adds
// trunc(reserve × dt + the fraction left before) particles, as many as the reserve leaves room for,
// each with the energy of both energy bounds; the animator then takes dt off every particle's
// energy, the new ones' too, and removes those left with none.
class SimulatedEmitter
{
public:
    explicit SimulatedEmitter(int reserve) : m_Reserve(reserve) {}

    void Update(float dt)
    {
        if (!(dt >= kMinFrameDelta)) return;
        const float rate = float(m_Reserve);
        const float accumulated = rate * dt + m_Fraction;
        const float whole = std::trunc(accumulated);
        m_Fraction = accumulated - whole;
        int count = whole >= 1.0f ? int(whole) : 0;
        const int room = m_Reserve - int(m_Energies.size());
        if (count > room) count = room;
        for (int k = 0; k < count; ++k)
            m_Energies.push_back(legacy_emitter_scene::kEnergy);
        std::vector<float> alive;
        for (float energy : m_Energies)
        {
            energy -= dt;
            if (energy > 0.0f) alive.push_back(energy);
        }
        m_Energies.swap(alive);
        m_Emitted += count;
    }

    int Count() const { return int(m_Energies.size()); }
    int Emitted() const { return m_Emitted; }

private:
    int m_Reserve;
    float m_Fraction = 0.0f;
    int m_Emitted = 0;
    std::vector<float> m_Energies;
};
} // namespace

int CheckLegacyEmitterScene(int reserve, const char* logPath)
{
    using namespace legacy_emitter_scene;
    std::ifstream in(logPath);
    if (!in)
    {
        std::fprintf(stderr, "%s: %s cannot be read\n", kProgram, logPath);
        return 1;
    }
    LoggedMoment load;
    std::map<int, LoggedMoment> frames;
    std::string line;
    while (std::getline(in, line))
    {
        int frame = 0;
        LoggedMoment moment;
        if (std::sscanf(line.c_str(), "LegacyEmitterReporter: frame %d delta %f count %d", &frame, &moment.delta,
                        &moment.count) == 3)
            frames[frame] = moment;
        else if (std::sscanf(line.c_str(), "LegacyEmitterReporter: loaded, delta %f count %d", &moment.delta,
                             &moment.count) == 2)
            load = moment;
    }
    if (load.count < 0)
    {
        std::fprintf(stderr, "%s: the log has no count at the scene's load\n", kProgram);
        return 1;
    }
    for (int f = 1; f <= kQuitFrame; ++f)
        if (frames.count(f) == 0)
        {
            std::fprintf(stderr, "%s: the log has no count for frame %d\n", kProgram, f);
            return 1;
        }
    if (frames.size() != size_t(kQuitFrame))
    {
        std::fprintf(stderr, "%s: the log has %zu frames, not %d\n", kProgram, frames.size(), kQuitFrame);
        return 1;
    }

    // Awake comes before the update that ends the load; each Update before that frame's update.
    SimulatedEmitter emitter(reserve);
    int wrong = 0, most = 0;
    const auto compare = [&](const char* moment, int frame, int logged) {
        if (logged != emitter.Count())
        {
            std::fprintf(stderr, "%s: at %s %d the emitter has %d particles, not %d\n", kProgram, moment, frame, logged,
                         emitter.Count());
            ++wrong;
        }
        if (emitter.Count() > most) most = emitter.Count();
    };
    compare("the load, frame", 0, load.count);
    emitter.Update(load.delta);
    for (int f = 1; f <= kQuitFrame; ++f)
    {
        compare("frame", f, frames[f].count);
        emitter.Update(frames[f].delta);
    }
    if (wrong != 0)
    {
        std::printf("%s: %d of %d counts differ\n", kProgram, wrong, kQuitFrame + 1);
        return 1;
    }
    if (most == 0)
    {
        std::fprintf(stderr, "%s: the emitter never had a particle\n", kProgram);
        return 1;
    }
    std::printf("%s: all %d counts match, at most %d particles, %d emitted\n",
                kProgram, kQuitFrame + 1, most, emitter.Emitted());
    return 0;
}
