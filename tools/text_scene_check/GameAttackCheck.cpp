#include "tools/text_scene_check/GameAttackCheck.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/sample_bundle_writer/GameBundleLayout.h"
#include "tools/text_scene_check/SoundInMix.h"
#include "tools/text_scene_check/StageEntry.h"

namespace gb = game_bundle;

namespace
{
const char* const kProgram = "game_attack_check";
// "Reports" keeps the player's first rate: an update every 30th of a second.
constexpr int kUpdatesPerSecond = 30;
constexpr int kWidth = 400, kHeight = 300;
constexpr int kArcPoints = 10;
// Pixels kept clear of the parts' outlines, where coverage blends.
constexpr double kEdgePixels = 2.0;
// How far around the parts the ground is compared, in world units.
constexpr double kAround = 0.4;

struct P
{
    double x, y, z;
};

P Along(P a, P b, P c, double t)
{
    const double s = 1 - t;
    return {a.x * s * s + b.x * 2 * t * s + c.x * t * t, a.y * s * s + b.y * 2 * t * s + c.y * t * t,
            a.z * s * s + b.z * 2 * t * s + c.z * t * t};
}

// The arc's point `index` (0 to 9, t = 0.1 to 1) and the one before it (the launch point first):
// the control point lies 2 units off the middle along the part of up across the flight.
void ArcStep(int index, P& before, P& at)
{
    const gb::AttackReport& a = gb::kAttackReport;
    const P from{a.hunterAt[0] + a.pointOffset[0], a.hunterAt[1] + a.pointOffset[1], a.hunterAt[2] + a.pointOffset[2]};
    const P to{a.creatureAt[0], a.creatureAt[1], a.creatureAt[2]};
    const P d{to.x - from.x, to.y - from.y, to.z - from.z};
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const P n{d.x / length, d.y / length, d.z / length};
    const P control{(from.x + to.x) / 2 - 2 * n.y * n.x, (from.y + to.y) / 2 + 2 * (1 - n.y * n.y),
                    (from.z + to.z) / 2 - 2 * n.y * n.z};
    before = index == 0 ? from : Along(from, control, to, index * 0.1);
    at = Along(from, control, to, (index + 1) * 0.1);
}

pixel_check::C Texel(const uint8_t (&rgba)[4])
{
    return {rgba[0] / 255.0 * gb::kUnitTint[0], rgba[1] / 255.0 * gb::kUnitTint[1], rgba[2] / 255.0 * gb::kUnitTint[2]};
}

enum class Cover
{
    Outside,
    Edge,
    Inside
};

// Where a point `along` the shot's forward axis and `across` it lies against a part seen from above.
Cover PartCover(const gb::ProjectilePart& part, double across, double along, double band)
{
    const double u = std::fabs(across - part.center[0]) - part.size[0] / 2;
    const double v = std::fabs(along - part.center[2]) - part.size[2] / 2;
    const double outside = std::fmax(u, v);
    return outside > band ? Cover::Outside : outside < -band ? Cover::Inside : Cover::Edge;
}
} // namespace

int CheckGameAttackHit(const char* wavPath, const char* logPath)
{
    std::ifstream log(logPath);
    int frame = -1;
    for (std::string line; std::getline(log, line);)
        if (std::sscanf(line.c_str(), "AttackReporter: hit sound starts in frame %d", &frame) == 1) break;
    // The reporter counts the stage's frames; the mix runs from the run's first.
    const int before = stage_entry::FramesBeforeStage(logPath);
    if (frame < 0 || before < 0)
    {
        std::fprintf(stderr, "%s: the log has no hit in a stage\n", kProgram);
        return 1;
    }
    // The menu's click came before the stage.
    for (const gb::SoundRow& sound : gb::kSounds)
        if (std::strcmp(sound.path, gb::kSoundAction) == 0)
            return CheckSoundStartsAtUpdate(kProgram, "hit", wavPath, frame + before,
                                            double(sound.frames) / gb::kSoundFrequency, 2.0 / gb::kSoundFrequency, 0.0f,
                                            kUpdatesPerSecond, before + 1);
    std::fprintf(stderr, "%s: the layout has no action sound\n", kProgram);
    return 1;
}

int CheckGameAttackShot(const char* screenshot, int frameNumber, bool reversed)
{
    const int index = frameNumber - gb::kAttackReport.fireFrame - 1;
    if (index < 0 || index >= kArcPoints)
    {
        std::fprintf(stderr, "%s: no shot is on its arc in frame %d\n", kProgram, frameNumber);
        return 2;
    }
    pixel_check::Frame frame;
    frame.program = kProgram;
    if (!frame.Read(screenshot, kWidth, kHeight)) return 1;
    pixel_check::Tally tally;
    tally.program = kProgram;
    P before{}, at{};
    ArcStep(index, before, at);
    // The shot turns to its step's direction about the vertical only.
    const double dx = at.x - before.x, dz = at.z - before.z, step = std::hypot(dx, dz) * (reversed ? -1 : 1);
    const double fx = dx / step, fz = dz / step;
    // The orthographic main camera looks straight down: world +x to the right, +z up the picture,
    // `kMainCameraSize` world units over half the height.
    const double perPixel = 2.0 * gb::kMainCameraSize / kHeight, band = kEdgePixels * perPixel;
    const pixel_check::C shot = Texel(gb::kActorTexels), ground = Texel(gb::kGroundTexels);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const double wx = gb::kCameraOffset[0] + (x + 0.5 - kWidth / 2.0) * perPixel - at.x;
            const double wz = gb::kCameraOffset[2] + (y + 0.5 - kHeight / 2.0) * perPixel - at.z;
            const double along = wx * fx + wz * fz, across = wx * fz - wz * fx;
            Cover cover = Cover::Outside;
            bool near = false;
            for (const gb::ProjectilePart& part : gb::kProjectileParts)
            {
                const Cover c = PartCover(part, across, along, band);
                if (c > cover) cover = c;
                near = near || PartCover(part, across, along, kAround) != Cover::Outside;
            }
            if (cover == Cover::Inside)
                tally.Expect(frame, x, y, shot, "the shot");
            else if (cover == Cover::Outside && near)
                tally.Expect(frame, x, y, ground, "the ground");
        }
    return tally.Report();
}
