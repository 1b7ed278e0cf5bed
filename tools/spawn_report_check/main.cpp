// spawn_report_check LOG [SCREENSHOT WIDTHxHEIGHT] | --stage-offset LOG: checks a run of "Stage1"'s
// spawn report against the layout, or prints the frames a run spent before the stage (the menu's
// entry): the player's frames less the report's, which counts the stage's frames from its first. From each frame's logged time step it works out the frame each slot of the
// stage's spawn point set within 8 × the player's size spawns in (the slot spawner loads the set in
// the first frame, counts the delay from the second and spawns a frame after the delay is reached),
// the record and the view size the slot's kind gives, and every height of the rise: the actor
// starts below its rest by its depth point (attachment 14, 0.6 of its size up the model), rises its
// size a second and is back in state 1, standing at its slot, the frame after it reached its rest.
// Every state change after that must follow the actor states' paths. With a screenshot of the run's
// last frame, the side camera must show every actor's model where its logged height and scale put
// it (the units' clips pulse the root's scale), and the background just below it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/lit_scene_check/PixelCheck.h"
#include "tools/sample_bundle_writer/GameBundleLayout.h"

namespace
{
namespace gb = game_bundle;

const char* const kProgram = "spawn_report_check";
const char* const kPrefix = "SpawnReport: ";
// The writer puts attachment i of a unit prefab 0.1 × (i mod 8) up its model.
constexpr float kDepthPointHeight = 0.1f * float(14 % 8);
constexpr double kEdgePixels = 2.0;

struct Spawn
{
    int frame = 0, id = 0, record = 0, kind = 0, slot = 0;
    float size = 0;
    float x = 0, y = 0, z = 0;
};

struct Place
{
    float x, y, z, scale;
};

struct Run
{
    std::map<int, float> dt;
    std::vector<Spawn> spawns;
    std::map<int, std::vector<std::pair<int, std::pair<int, int>>>> changes; // id → (frame, (from, to))
    std::map<int, std::map<int, Place>> places;                               // id → frame → place
    int frames = 0, failures = 0;

    void Fail(const std::string& why)
    {
        ++failures;
        std::fprintf(stderr, "%s: %s\n", kProgram, why.c_str());
    }

    void Read(const std::string& line)
    {
        int frame = 0, id = 0, from = 0, to = 0;
        float a = 0, b = 0, c = 0, d = 0;
        Spawn s;
        if (std::sscanf(line.c_str(), "frame %d dt %f", &frame, &a) == 2 && line.find(" unit ") == std::string::npos &&
            line.find(" spawn ") == std::string::npos)
        {
            dt[frame] = a;
            frames = std::max(frames, frame);
        }
        else if (std::sscanf(line.c_str(), "frame %d spawn %d record %d kind %d size %f slot %d at (%f, %f, %f)", &s.frame,
                             &s.id, &s.record, &s.kind, &s.size, &s.slot, &s.x, &s.y, &s.z) == 9)
            spawns.push_back(s);
        else if (std::sscanf(line.c_str(), "frame %d unit %d state %d -> %d", &frame, &id, &from, &to) == 4)
            changes[id].push_back({frame, {from, to}});
        else if (std::sscanf(line.c_str(), "frame %d unit %d at (%f, %f, %f) scale %f", &frame, &id, &a, &b, &c, &d) == 6)
            places[id][frame] = {a, b, c, d};
    }
};

const gb::SpawnPointSetRow& StageSet()
{
    for (const auto& set : gb::kSpawnPointSets)
        if (set.id == gb::kStages[0].valueA) return set;
    return gb::kSpawnPointSets[0];
}

const gb::SpawnRow* RowOf(int id)
{
    for (const auto& row : gb::kSpawnRows)
        if (row.id == id) return &row;
    return nullptr;
}

const gb::ActorKindRow* KindOf(int id)
{
    for (const auto& kind : gb::kActorKinds)
        if (kind.id == id) return &kind;
    return nullptr;
}

int Setting(int id)
{
    for (const auto& row : gb::kIntegerConstants)
        if (row.id == id) return row.value;
    return 0;
}

// The spawn settings' size of a slot's actor at level 1 (the test player has no profile), by kind:
// 0.65 for kinds 1, 4, 5; the size factor for 3 and 7; 0.7 for 6 and 8; otherwise the weighted
// pick of settings 200 and 201 (level 1: 0.7 or 1.3), which only a weight of 0 leaves certain.
float SlotSize(const gb::ActorKindRow& kind, std::string& refusal)
{
    switch (kind.actorKind)
    {
    case 1: case 4: case 5: return 0.65f;
    case 3: case 7: return kind.value3;
    case 6: case 8: return 0.7f;
    default: break;
    }
    if (Setting(201) == 0) return 0.7f;
    if (Setting(200) == 0) return 1.3f;
    refusal = "both size weights are drawn from";
    return 0.0f;
}

const std::set<std::pair<int, int>>& Paths()
{
    // The actor states' paths: rise to roam; roam and move to each other and into the engagement,
    // the pickup, the spawn behind and the roar; the engagement 7 → 8 → 9 → 1 or 7 → 1; back from
    // the spawn behind and the roar; any of them into the caught state.
    static const std::set<std::pair<int, int>> paths = {
        {0, 21}, {21, 1}, {1, 4},  {4, 1},  {1, 7},  {4, 7},  {7, 1},  {7, 8},  {8, 9},  {9, 1},   {1, 17},
        {4, 17}, {1, 22}, {4, 22}, {22, 1}, {1, 23}, {23, 1}, {1, 11}, {4, 11}, {7, 11}, {21, 11}, {23, 11}};
    return paths;
}

std::string Frames(const std::vector<int>& frames)
{
    std::string text;
    for (int frame : frames) text += (text.empty() ? "" : ", ") + std::to_string(frame);
    return text.empty() ? "none" : text;
}

pixel_check::C Texel(const uint8_t (&rgba)[4]) { return {rgba[0] / 255.0, rgba[1] / 255.0, rgba[2] / 255.0}; }

struct Box
{
    double left, right, bottom, top;
};

// The side camera looks along +z: world +x to the right, +y up, `cameraSize` world units over half
// the height. A cube's model spans the actor's height to its height plus its scale; an icosphere's
// holds the disc of its scale about its centre (half its scale up) and lies within 1.2 of it. In a
// band about the model's centre column, pixels inside must be the actor's colour and pixels just
// below the model the background, where no other actor may be and the HUD does not lie.
int CheckFrame(const char* path, int width, int height, const Run& run, const std::map<int, bool>& spheres)
{
    pixel_check::Frame frame;
    frame.program = kProgram;
    if (!frame.Read(path, width, height)) return 1;
    pixel_check::Tally tally;
    tally.program = kProgram;
    const gb::SpawnReport& report = gb::kSpawnReport;
    const double perPixel = 2.0 * report.cameraSize / height;
    // The frame's rows count from the bottom.
    const double viewBottom = report.cameraAt[1] - report.cameraSize, viewLeft = report.cameraAt[0] - perPixel * width / 2.0;
    // Above this height and right of this x the HUD's texts and buttons lie over the view.
    const double hudFreeTop = report.cameraAt[1] + 1.0, hudFreeRight = report.cameraAt[0] + 8.0;
    const double margin = kEdgePixels * perPixel;
    struct Model
    {
        int id;
        bool sphere;
        double x, bottom, scale;
        double Centre() const { return bottom + scale / 2.0; }
        // The lowest and highest the model may reach, and the half width it may have.
        double Low() const { return sphere ? Centre() - 1.2 * scale : bottom; }
        double High() const { return sphere ? Centre() + 1.2 * scale : bottom + scale; }
        double Half() const { return sphere ? 1.2 * scale : scale * std::sqrt(2.0) / 2.0; }
        bool Inside(double wx, double wy, double m) const
        {
            if (sphere)
                return std::hypot(wx - x, wy - Centre()) < scale - m;
            return wy > bottom + m && wy < bottom + scale - m;
        }
    };
    std::vector<Model> models;
    for (const auto& [id, byFrame] : run.places)
    {
        auto at = byFrame.find(run.frames);
        auto shape = spheres.find(id);
        if (at == byFrame.end() || shape == spheres.end()) continue;
        models.push_back({id, shape->second, at->second.x, at->second.y, at->second.scale});
    }
    auto covered = [&](int except, double wx, double wy) {
        for (const Model& m : models)
            if (m.id != except && std::fabs(wx - m.x) < m.Half() + margin && wy > m.Low() - margin && wy < m.High() + margin)
                return true;
        return false;
    };
    const pixel_check::C colour = Texel(gb::kActorTexels);
    const pixel_check::C background = {report.clear[0], report.clear[1], report.clear[2]};
    int actorsSeen = 0;
    for (const Model& m : models)
    {
        const double band = m.scale / 4.0;
        bool seen = false;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const double wx = viewLeft + (x + 0.5) * perPixel, wy = viewBottom + (y + 0.5) * perPixel;
                if (std::fabs(wx - m.x) > band || wx > hudFreeRight || wy > hudFreeTop || covered(m.id, wx, wy)) continue;
                if (m.Inside(wx, wy, margin))
                {
                    tally.Expect(frame, x, y, colour, "actor " + std::to_string(m.id));
                    seen = true;
                }
                else if (wy < m.Low() - margin && wy > m.Low() - 0.5)
                    tally.Expect(frame, x, y, background, "below actor " + std::to_string(m.id));
            }
        actorsSeen += seen ? 1 : 0;
    }
    if (actorsSeen == 0)
    {
        std::fprintf(stderr, "%s: no actor in the view's checked part\n", kProgram);
        return 1;
    }
    std::printf("%s: %d actors seen from the side\n", kProgram, actorsSeen);
    return tally.Report();
}
} // namespace

int main(int argc, char** argv)
{
    int width = 0, height = 0;
    const bool offset = argc == 3 && std::strcmp(argv[1], "--stage-offset") == 0;
    if (!(offset || argc == 2 || (argc == 4 && std::sscanf(argv[3], "%dx%d", &width, &height) == 2)))
    {
        std::fprintf(stderr, "usage: %s LOG [SCREENSHOT WIDTHxHEIGHT] | --stage-offset LOG\n", kProgram);
        return 2;
    }
    const char* logPath = offset ? argv[2] : argv[1];
    std::ifstream log(logPath);
    if (!log)
    {
        std::fprintf(stderr, "%s: %s cannot be read\n", kProgram, logPath);
        return 1;
    }
    Run run;
    int ran = -1;
    for (std::string line; std::getline(log, line);)
    {
        if (line.rfind(kPrefix, 0) == 0) run.Read(line.substr(std::strlen(kPrefix)));
        std::sscanf(line.c_str(), "Ran %d frames", &ran);
    }
    if (run.frames == 0)
    {
        std::fprintf(stderr, "%s: no frame in the log\n", kProgram);
        return 1;
    }
    if (offset)
    {
        if (ran < run.frames)
        {
            std::fprintf(stderr, "%s: %s shows no finished run\n", kProgram, logPath);
            return 1;
        }
        std::printf("%d\n", ran - run.frames);
        return 0;
    }

    // "Main"'s frame-rate setter asks for 60 frames a second, which the stage keeps (a frame of
    // another length now and then aside).
    int sixtieths = 0;
    for (const auto& [frame, step] : run.dt) sixtieths += std::fabs(double(step) - 1.0 / 60.0) < 1e-6 ? 1 : 0;
    if (10 * sixtieths < 9 * int(run.dt.size()))
        run.Fail(std::to_string(sixtieths) + " of " + std::to_string(run.dt.size()) + " frames last a 60th of a second");

    const gb::SpawnReport& report = gb::kSpawnReport;
    const float reach = 8.0f * report.playerSize;
    std::map<int, float> sizes;
    std::map<int, bool> spheres;
    std::vector<int> spawnFrames, riseEnds;
    int slotsExpected = 0;
    for (const auto& slot : StageSet().slots)
    {
        if (slot.slotId == 0) continue;
        const float dx = slot.x - report.playerPosition[0], dz = slot.z - report.playerPosition[2];
        if (!slot.startsReady || std::sqrt(dx * dx + dz * dz) > reach) continue;
        // Frame 1 loads the set; the timer counts from frame 2; the routine spawns a frame later.
        int busy = 0;
        float timer = 0.0f;
        for (int f = 2; f <= run.frames && busy == 0; ++f)
        {
            timer += run.dt[f];
            if (timer >= slot.delay) busy = f;
        }
        const int expectedFrame = busy == 0 ? 0 : busy + 1;
        const gb::SpawnRow* row = RowOf(slot.spawnRowId);
        const gb::ActorKindRow* kind = row == nullptr ? nullptr : KindOf(row->entries[0].recordId);
        if (row == nullptr || row->entryCount != 1 || kind == nullptr)
        {
            run.Fail("slot " + std::to_string(slot.slotId) + "'s row names no single actor record");
            continue;
        }
        if (expectedFrame == 0 || expectedFrame > run.frames) continue;
        ++slotsExpected;
        std::string refusal;
        const float size = SlotSize(*kind, refusal) * kind->value3;
        if (!refusal.empty())
        {
            run.Fail("the slot size cannot be predicted: " + refusal);
            continue;
        }
        const Spawn* made = nullptr;
        for (const Spawn& s : run.spawns)
            if (s.slot == slot.slotId) made = &s;
        const std::string name = "slot " + std::to_string(slot.slotId);
        if (made == nullptr)
        {
            run.Fail(name + " spawned nothing; expected in frame " + std::to_string(expectedFrame));
            continue;
        }
        spawnFrames.push_back(made->frame);
        sizes[made->id] = made->size;
        for (const gb::ActorPrefabRow& prefab : gb::kActorPrefabs)
            if (std::strcmp(prefab.path, kind->text1) == 0) spheres[made->id] = prefab.sphere;
        if (made->frame != expectedFrame)
            run.Fail(name + " spawned in frame " + std::to_string(made->frame) + ", expected " + std::to_string(expectedFrame));
        if (made->record != kind->id || std::fabs(made->size - size) > 1e-5f)
            run.Fail(name + " spawned record " + std::to_string(made->record) + " of size " + std::to_string(made->size));
        if (std::fabs(made->x - slot.x) > 1e-4f || std::fabs(made->z - slot.z) > 1e-4f)
            run.Fail(name + "'s actor is not at its slot");
        // The rise: entered the frame after the spawn (whose line sees state 0), its first step in
        // the same tick.
        const auto& changes = run.changes[made->id];
        float y = slot.y - kDepthPointHeight * size;
        int f = made->frame + 1, reached = 0;
        for (; f <= run.frames && reached == 0; ++f)
        {
            y = std::min(slot.y, y + run.dt[f] * size);
            auto at = run.places[made->id].find(f);
            if (at == run.places[made->id].end())
            {
                run.Fail(name + "'s actor has no place in frame " + std::to_string(f));
                break;
            }
            if (std::fabs(at->second.y - y) > 1e-4f)
            {
                run.Fail(name + "'s actor is at height " + std::to_string(at->second.y) + " in frame " + std::to_string(f) +
                         ", the rise gives " + std::to_string(y));
                break;
            }
            if (y >= slot.y) reached = f;
        }
        std::vector<std::pair<int, int>> path;
        int riseEnd = 0;
        for (const auto& [frame, step] : changes)
        {
            path.push_back(step);
            if (step == std::make_pair(21, 1)) riseEnd = riseEnd == 0 ? frame : riseEnd;
            if (Paths().count(step) == 0)
                run.Fail(name + "'s actor went from state " + std::to_string(step.first) + " to " +
                         std::to_string(step.second) + " in frame " + std::to_string(frame));
        }
        if (path.empty() || path[0] != std::make_pair(0, 21))
            run.Fail(name + "'s actor did not start rising");
        if (reached != 0 && reached < run.frames)
        {
            if (path.size() < 2 || path[1] != std::make_pair(21, 1) || riseEnd != reached + 1)
                run.Fail(name + "'s actor did not roam the frame after its rise ended (frame " + std::to_string(reached) + ")");
            else
            {
                riseEnds.push_back(riseEnd);
                const Place& stood = run.places[made->id][reached];
                if (std::fabs(stood.x - slot.x) > 1e-4f || std::fabs(stood.z - slot.z) > 1e-4f || stood.y != slot.y)
                    run.Fail(name + "'s actor did not stand at its slot when its rise ended");
            }
        }
    }
    for (const Spawn& s : run.spawns)
        if (sizes.count(s.id) == 0)
            run.Fail("an actor of record " + std::to_string(s.record) + " spawned in frame " + std::to_string(s.frame) +
                     " from no expected slot");
    if (run.failures != 0) return 1;
    std::printf("%s: %d of %d frames last a 60th of a second\n", kProgram, sixtieths, int(run.dt.size()));
    std::printf("%s: %d frames; %d slots spawned in frames %s, as their delays give; rises ended in frames %s\n", kProgram,
                run.frames, slotsExpected, Frames(spawnFrames).c_str(), Frames(riseEnds).c_str());
    return argc == 4 ? CheckFrame(argv[2], width, height, run, spheres) : 0;
}
