// Checks the particle scene's target (sample_bundle_writer --particle-scene), saved by the player
// as a PNG, against the particles the scene's settings give: each system is stepped here from the
// delta times the ParticleDriver script logged (once at the scene's load, whose end steps the
// systems, then every frame but those it kept the systems paused),
// in sub-steps of at most 0.03 s, emitting its burst and its stream with each particle born at its
// own moment in the step, drawing its start values from the xorshift128 generator seeded with the
// system's random seed, and moving it by its start speed, gravity, velocity over lifetime, force
// and speed limit. Every particle becomes a view-facing square of its size (times its size over
// lifetime) in its start colour (its alpha faded by the colour gradient over its age), or in the
// texels of the sheet tile its age selects; a particle that dies where a system has a death
// sub-emitter leaves that system's burst at the place it died. Every pixel of the target whose
// centre lies clearly inside or outside the squares is compared with the clear colour and the
// squares blended over it in emission order, and every burst must show in some of them. Nothing
// is taken from an earlier run.
// usage: particle_scene_check TARGET.png PLAYER-LOG
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/sample_bundle_writer/ParticleSceneLayout.h"

namespace
{
using namespace particle_scene;
const char* const kProgram = "particle_scene_check";

// Single precision throughout the simulation, as the systems are stepped.
struct F3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
F3 operator+(F3 a, F3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
F3 operator-(F3 a, F3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
F3 operator*(F3 a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
float Dot(F3 a, F3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
F3 Cross(F3 a, F3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// v turned by the unit quaternion q: v + 2w (u × v) + 2 u × (u × v).
F3 Rotate(const Quat& q, F3 v)
{
    const F3 u{q.x, q.y, q.z};
    const F3 uv = Cross(u, v);
    return v + uv * (2.0f * q.w) + Cross(u, uv) * 2.0f;
}
Quat Inverse(const Quat& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}

// Marsaglia's xorshift128 with the engine's seeding and float conversion.
class XorShift
{
public:
    explicit XorShift(uint32_t seed)
    {
        m_X = seed;
        m_Y = 1812433253u * m_X + 1u;
        m_Z = 1812433253u * m_Y + 1u;
        m_W = 1812433253u * m_Z + 1u;
    }
    uint32_t NextUInt()
    {
        const uint32_t t = m_X ^ (m_X << 11);
        m_X = m_Y;
        m_Y = m_Z;
        m_Z = m_W;
        m_W = m_W ^ (m_W >> 19) ^ t ^ (t >> 8);
        return m_W;
    }
    float NextFloat()
    {
        uint32_t bits = 0x34000001u;
        float scale;
        std::memcpy(&scale, &bits, sizeof scale);
        return float(NextUInt() & 0x7FFFFFu) * scale;
    }

private:
    uint32_t m_X, m_Y, m_Z, m_W;
};

int Lerp8(int c0, int c1, int w)
{
    return c0 + (((c1 - c0) * w) >> 8);
}

struct Particle
{
    F3 position, velocity, animatedVelocity;
    float agePercent = 0.0f, invStartLifetime = 1.0f, size = 0.0f;
    Rgba8 color{};
};

constexpr float kMaxStep = 0.03f;
constexpr float kGravity = -9.81f;

// One system stepped as the player steps it.
class SimulatedSystem
{
public:
    explicit SimulatedSystem(const SystemLayout& layout)
        : m_Layout(layout), m_Initial(layout.randomSeed), m_Emission(layout.randomSeed)
    {
    }

    void StepFrame(float dt)
    {
        const float step = dt > kMaxStep ? dt / std::ceil(dt / kMaxStep) : dt;
        m_Pending += dt;
        while (m_Pending >= step)
        {
            const float t0 = m_Time;
            m_Time += step;
            if (m_Time > kCycleLength) m_Time -= kCycleLength;
            Step(step);
            Emit(t0, m_Time, step);
            m_Pending -= step;
        }
    }

    const std::vector<Particle>& Particles() const { return m_Particles; }
    // The world positions where particles died since the last call.
    std::vector<F3> TakeDeaths()
    {
        std::vector<F3> deaths;
        deaths.swap(m_Deaths);
        return deaths;
    }

    // A burst of a death sub-emitter: its burst count of particles at rest where the parent's
    // particle died (the parent's speed gives only their orientation, which a shapeless system
    // without speed does not show).
    void AddBurst(F3 world)
    {
        const Vec3& at = m_Layout.position;
        const F3 place = m_Layout.localSimulation
                             ? Rotate(Inverse(m_Layout.rotation), world - F3{at.x, at.y, at.z})
                             : world;
        for (int k = 0; k < int(m_Layout.burstCount); ++k)
        {
            Particle p;
            p.color = m_Layout.startColorMin;
            p.position = place;
            p.invStartLifetime = 1.0f / m_Layout.startLifetime;
            p.size = m_Layout.startSize;
            m_Particles.push_back(p);
        }
    }
    const SystemLayout& Layout() const { return m_Layout; }

    // Simulation space to world.
    F3 ToWorld(F3 p) const
    {
        if (!m_Layout.localSimulation) return p;
        const Vec3& at = m_Layout.position;
        return Rotate(m_Layout.rotation, p) + F3{at.x, at.y, at.z};
    }

private:
    // A vector of the system's own space in simulation space.
    F3 FromLocal(F3 v) const { return m_Layout.localSimulation ? v : Rotate(m_Layout.rotation, v); }

    void UpdateModules(size_t from, size_t to, float dt)
    {
        const F3 gravity =
            m_Layout.localSimulation
                ? Rotate(Inverse(m_Layout.rotation), F3{0.0f, kGravity * m_Layout.gravityModifier, 0.0f})
                : F3{0.0f, kGravity * m_Layout.gravityModifier, 0.0f};
        const F3 d = gravity * dt;
        const Vec3& v = m_Layout.velocityOverLifetime;
        const Vec3& f = m_Layout.force;
        const float k = 1.0f - std::pow(1.0f - m_Layout.dampen, 30.0f * dt);
        for (size_t i = from; i < to; ++i)
        {
            Particle& p = m_Particles[i];
            if (Dot(d, d) > 9.999999e-9f) p.velocity = p.velocity + d;
            p.animatedVelocity = FromLocal(F3{v.x, v.y, v.z});
            p.velocity = p.velocity + FromLocal(F3{f.x, f.y, f.z}) * dt;
            if (m_Layout.speedLimit <= 0.0f) continue;
            const F3 total = p.velocity + p.animatedVelocity;
            float speed = std::sqrt(Dot(total, total));
            const F3 direction = speed > 0.00001f ? total * (1.0f / speed) : F3{};
            if (speed > m_Layout.speedLimit) speed = (1.0f - k) * speed + k * m_Layout.speedLimit;
            p.velocity = direction * speed - p.animatedVelocity;
        }
    }

    // Ages, kills (the last particle takes the place) and moves every particle.
    void Step(float dt)
    {
        UpdateModules(0, m_Particles.size(), dt);
        for (size_t i = 0; i < m_Particles.size();)
        {
            Particle& p = m_Particles[i];
            p.agePercent += dt * 100.0f * p.invStartLifetime;
            if (p.agePercent > 100.0f)
            {
                Kill(i);
                continue;
            }
            ++i;
        }
        for (Particle& p : m_Particles)
            p.position = p.position + (p.velocity + p.animatedVelocity) * dt;
    }

    // Where it was goes to the death sub-emitter; the last particle takes the place.
    void Kill(size_t i)
    {
        if (m_Layout.deathSubEmitter >= 0) m_Deaths.push_back(ToWorld(m_Particles[i].position));
        m_Particles[i] = m_Particles.back();
        m_Particles.pop_back();
    }

    void Emit(float t0, float t1, float dt)
    {
        m_Emission.NextFloat(); // the rate's weight: the rate is a constant
        // A span that wrapped over the cycle's end emits for both of its parts.
        const bool wrapped = t1 < t0;
        const float amount =
            wrapped ? t1 * m_Layout.rate + (kCycleLength - t0) * m_Layout.rate : (t1 - t0) * m_Layout.rate;
        m_TimePerParticle = amount < 0.0001f ? 1.0f : 1.0f / amount;
        const float pending = amount + m_Fraction;
        const int continuous = int(pending);
        m_Fraction = pending - float(continuous);
        // The burst at 0 has no random part, so it draws nothing.
        const bool burst = wrapped ? 0.0f < t1 : t0 <= 0.0f && 0.0f < t1;
        const int total = continuous + (burst ? int(m_Layout.burstCount) : 0);
        const size_t first = m_Particles.size();
        const F3 emitterPosition = m_Layout.localSimulation
                                       ? F3{}
                                       : F3{m_Layout.position.x, m_Layout.position.y, m_Layout.position.z};
        const F3 direction = FromLocal(F3{0.0f, 0.0f, 1.0f});
        for (int k = 0; k < total; ++k)
        {
            Particle p;
            const uint32_t u1 = m_Initial.NextUInt();
            for (int draw = 0; draw < 3; ++draw)
                m_Initial.NextFloat(); // size, lifetime and rotation weights
            const uint32_t seed = m_Initial.NextUInt();
            const int w = int((u1 >> 15) & 0xFFu);
            const Rgba8& lo = m_Layout.startColorMin;
            const Rgba8& hi = m_Layout.startColorMax;
            p.color = {uint8_t(Lerp8(lo.r, hi.r, w)), uint8_t(Lerp8(lo.g, hi.g, w)),
                       uint8_t(Lerp8(lo.b, hi.b, w)), uint8_t(Lerp8(lo.a, hi.a, w))};
            p.position = emitterPosition;
            // A speed range draws its weight from the particle's seed.
            float speed = m_Layout.startSpeed;
            if (m_Layout.startSpeedMax > m_Layout.startSpeed)
                speed += (m_Layout.startSpeedMax - m_Layout.startSpeed) * XorShift(seed + 0x96AA4DE3u).NextFloat();
            p.velocity = direction * speed;
            p.invStartLifetime = 1.0f / m_Layout.startLifetime;
            p.size = m_Layout.startSize;
            m_Particles.push_back(p);
        }
        // Each stream particle is aged from its own moment within the step; the burst's are new.
        for (size_t i = first; i < m_Particles.size();)
        {
            const size_t k = i - first;
            const float l = int(k) < continuous
                                ? std::clamp(m_TimePerParticle * (float(k) + m_Fraction), 0.0f, 1.0f)
                                : 0.0f;
            const float h = l * dt;
            UpdateModules(i, i + 1, h);
            Particle& p = m_Particles[i];
            p.agePercent += h * 100.0f * p.invStartLifetime;
            if (p.agePercent > 100.0f)
            {
                Kill(i);
                continue;
            }
            p.position = p.position + (p.velocity + p.animatedVelocity) * h;
            ++i;
        }
    }

    const SystemLayout& m_Layout;
    XorShift m_Initial, m_Emission;
    std::vector<Particle> m_Particles;
    std::vector<F3> m_Deaths;
    float m_Time = 0.0f, m_Pending = 0.0f, m_TimePerParticle = 0.0f, m_Fraction = 0.0f;
};

// The player's log: the delta time at the scene's load and of each frame, and the driver's pause,
// play and end.
struct DriverLog
{
    float loadDelta = -1.0f;
    std::map<int, float> deltas;
    int pausedAt = -1, playedAt = -1, doneAt = -1;

    bool Read(const char* path)
    {
        std::ifstream in(path);
        if (!in)
        {
            std::fprintf(stderr, "%s: %s cannot be read\n", kProgram, path);
            return false;
        }
        const int systems = int(std::size(kSystems));
        std::string line;
        while (std::getline(in, line))
        {
            int frame = 0, count = 0, playing = 0;
            float delta = 0.0f;
            char state[16] = {};
            if (std::sscanf(line.c_str(), "ParticleDriver: frame %d delta %f", &frame, &delta) == 2)
                deltas[frame] = delta;
            else if (std::sscanf(line.c_str(), "ParticleDriver: loaded, delta %f", &delta) == 1)
                loadDelta = delta;
            else if (std::sscanf(line.c_str(), "ParticleDriver: %15s %d systems at frame %d, %d playing",
                                 state, &count, &frame, &playing) == 4 &&
                     count == systems)
            {
                if (std::string(state) == "paused" && playing == 0) pausedAt = frame;
                if (std::string(state) == "played" && playing == systems) playedAt = frame;
            }
            else if (std::sscanf(line.c_str(), "ParticleDriver: done at frame %d", &frame) == 1)
                doneAt = frame;
        }
        if (pausedAt != kPauseFrame || playedAt != kPlayFrame || doneAt != kQuitFrame)
        {
            std::fprintf(
                stderr,
                "%s: the log shows the systems paused at %d, played at %d and done at %d, not %d, %d, %d\n",
                kProgram, pausedAt, playedAt, doneAt, kPauseFrame, kPlayFrame, kQuitFrame);
            return false;
        }
        if (loadDelta < 0.0f)
        {
            std::fprintf(stderr, "%s: the log has no delta time of the scene's load\n", kProgram);
            return false;
        }
        for (int frame = 1; frame <= doneAt; ++frame)
            if (deltas.count(frame) == 0)
            {
                std::fprintf(stderr, "%s: the log has no delta time for frame %d\n", kProgram, frame);
                return false;
            }
        return true;
    }
};

// One drawn square: its centre and half side in target pixels, and its colour at a pixel.
struct Quad
{
    int system = 0;
    double centerX = 0.0, centerY = 0.0, half = 0.0;
    Rgba8 color{};
    int tile = -1; // the sheet tile, or -1 for the white texel
};

double PixelsPerUnit()
{
    return kTargetHeight / (2.0 * kOrthographicSize);
}

// The value of a linear over-lifetime curve at the particle's age (the curve's polynomial form).
float LinearAt(const Linear& line, float t)
{
    return line.start + (line.end - line.start) * t;
}

Quad MakeQuad(int system, const SimulatedSystem& simulated, const Particle& p)
{
    const SystemLayout& layout = simulated.Layout();
    const float t = p.agePercent * 0.01f;
    Quad quad;
    quad.system = system;
    const F3 world = simulated.ToWorld(p.position);
    const double scale = PixelsPerUnit();
    quad.centerX = (world.x - kCameraPosition.x) * scale + kTargetWidth * 0.5;
    quad.centerY = (world.y - kCameraPosition.y) * scale + kTargetHeight * 0.5;
    const float size = p.size * std::max(LinearAt(layout.sizeOverLifetime, t), 0.0f);
    // The largest particle is half the view wide.
    const double viewWidth = 2.0 * kOrthographicSize * kTargetWidth / kTargetHeight;
    quad.half = std::min(0.5 * size, 0.25 * viewWidth) * scale;
    quad.color = p.color;
    if (layout.alphaStart != 255 || layout.alphaEnd != 255)
    {
        // The gradient baked to 16-bit times: two keys at 0 and 65535.
        const int t16 = t <= 0.0f ? 0 : t > 1.0f ? 65535 : int(t * 65535.0f + 0.5f);
        const int w = (t16 * (16777216 / 65535)) >> 16;
        const int alpha = Lerp8(layout.alphaStart, layout.alphaEnd, w);
        quad.color.a = uint8_t((p.color.a * (alpha + 1)) >> 8);
    }
    if (layout.sheet)
    {
        const float f = LinearAt(layout.frameOverLifetime, t);
        const float frame = (f - std::floor(f)) * float(kSheetTilesX * kSheetTilesY);
        quad.tile = int(frame);
    }
    return quad;
}

// Where a pixel centre lies against a square: inside or outside by at least the margin, or too
// close to an edge to tell.
enum class Side
{
    Inside,
    Outside,
    Edge
};
constexpr double kEdgeMargin = 0.1;

Side Classify(const Quad& quad, double x, double y)
{
    const double dx = std::fabs(x - quad.centerX) - quad.half, dy = std::fabs(y - quad.centerY) - quad.half;
    if (dx <= -kEdgeMargin && dy <= -kEdgeMargin) return Side::Inside;
    if (dx >= kEdgeMargin || dy >= kEdgeMargin) return Side::Outside;
    return Side::Edge;
}

// The square's colour at the pixel centre: the vertex colour times the texel there (point
// sampling; false near a texel boundary).
bool QuadColorAt(const Quad& quad, double x, double y, pixel_check::C& color, double& alpha)
{
    double r = 1.0, g = 1.0, b = 1.0, a = 1.0;
    if (quad.tile >= 0)
    {
        // Tile j spans u from j / tilesX; the texels split each tile in halves across and up.
        const double s = (x - (quad.centerX - quad.half)) / (2.0 * quad.half);
        const double t = (y - (quad.centerY - quad.half)) / (2.0 * quad.half);
        const double columns = double(kSheetWidth) / kSheetTilesX, rows = double(kSheetHeight) / kSheetTilesY;
        const double tx = s * columns, ty = t * rows;
        const double texelPixels = 2.0 * quad.half / columns;
        if (std::fabs(tx - std::round(tx)) * texelPixels < kEdgeMargin ||
            std::fabs(ty - std::round(ty)) * texelPixels < kEdgeMargin)
            return false;
        const int column = (quad.tile % kSheetTilesX) * int(columns) + int(tx);
        const int row = (quad.tile / kSheetTilesX) * int(rows) + int(ty);
        const Rgba8& texel = kSheetTexels[row][column];
        r = texel.r / 255.0;
        g = texel.g / 255.0;
        b = texel.b / 255.0;
        a = texel.a / 255.0;
    }
    color = {r * quad.color.r / 255.0, g * quad.color.g / 255.0, b * quad.color.b / 255.0};
    alpha = a * quad.color.a / 255.0;
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: particle_scene_check TARGET.png PLAYER-LOG\n");
        return 2;
    }
    DriverLog log;
    pixel_check::Frame frame;
    frame.program = kProgram;
    if (!log.Read(argv[2]) || !frame.Read(argv[1], kTargetWidth, kTargetHeight)) return 1;

    std::vector<SimulatedSystem> systems;
    for (const SystemLayout* layout : kSystems)
        systems.emplace_back(*layout);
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
    // The finished scene load steps the systems once, by the clock's delta of that moment.
    step(log.loadDelta);
    for (int f = 1; f <= log.doneAt; ++f)
    {
        // The systems stood still from the pause's frame up to the play's.
        if (f >= log.pausedAt && f < log.playedAt) continue;
        step(log.deltas[f]);
    }

    std::vector<Quad> quads;
    std::vector<size_t> firstQuad;
    for (size_t s = 0; s < systems.size(); ++s)
    {
        firstQuad.push_back(quads.size());
        const std::vector<Particle>& particles = systems[s].Particles();
        float youngest = 100.0f, oldest = 0.0f;
        for (const Particle& p : particles)
        {
            quads.push_back(MakeQuad(int(s), systems[s], p));
            youngest = std::min(youngest, p.agePercent / p.invStartLifetime * 0.01f);
            oldest = std::max(oldest, p.agePercent / p.invStartLifetime * 0.01f);
        }
        // A sub-emitter's particles are not aged here: nothing of them changes with age.
        if (!systems[s].Layout().playOnAwake)
            std::printf("%s: %s has %zu particles\n", kProgram, systems[s].Layout().name, particles.size());
        else
            std::printf("%s: %s has %zu particles aged %.3f to %.3f s\n", kProgram, systems[s].Layout().name,
                        particles.size(), double(youngest), double(oldest));
    }

    pixel_check::Tally tally;
    tally.program = kProgram;
    const pixel_check::C clear{kClearColor[0], kClearColor[1], kClearColor[2]};
    int shared = 0;
    // The compared pixels inside each square.
    std::vector<int> compared(quads.size(), 0);
    for (int y = 0; y < kTargetHeight; ++y)
        for (int x = 0; x < kTargetWidth; ++x)
        {
            const double px = x + 0.5, py = y + 0.5;
            std::vector<const Quad*> covering;
            bool clearCut = true;
            for (const Quad& quad : quads)
            {
                const Side side = Classify(quad, px, py);
                clearCut = clearCut && side != Side::Edge;
                if (side == Side::Inside) covering.push_back(&quad);
            }
            if (!clearCut) continue;
            // The renderers' order among themselves is the transparent queue's: left out.
            const bool oneSystem =
                std::all_of(covering.begin(), covering.end(),
                            [&](const Quad* quad) { return quad->system == covering.front()->system; });
            if (!oneSystem)
            {
                ++shared;
                continue;
            }
            pixel_check::C color = pixel_check::Stored(clear);
            bool known = true;
            std::string what = "the clear colour";
            for (const Quad* quad : covering)
            {
                pixel_check::C source;
                double alpha = 0.0;
                if (!QuadColorAt(*quad, px, py, source, alpha))
                {
                    known = false;
                    break;
                }
                color = pixel_check::Stored(source * alpha + color * (1.0 - alpha));
                what = std::string(kSystems[quad->system]->name) + " particle " +
                       std::to_string(quad - &quads.front());
            }
            if (!known) continue;
            tally.Expect(frame, x, y, color, what);
            for (const Quad* quad : covering)
                ++compared[size_t(quad - &quads.front())];
        }
    if (shared != 0) std::printf("%s: %d pixels of two systems' particles left out\n", kProgram, shared);
    // Every burst shows where its parent particle died: some pixel inside its squares was compared.
    int seen = 0;
    for (const Burst& burst : bursts)
    {
        const SystemLayout& layout = systems[burst.system].Layout();
        int pixels = 0;
        for (int k = 0; k < int(layout.burstCount); ++k)
            pixels += compared[firstQuad[burst.system] + burst.first + size_t(k)];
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
