// animation_driver_check LOG FRAMES
// Checks what the AnimationDriver sample script logged on the animated strip (sample_bundle_writer
// --animation-driver) against a timeline computed from the strip's two clips (LitSceneLayout.h)
// and frames of 1/60 s: the clock of every frame, that the Animation plays, the frame of the
// cross-fade to "Sway", the turn of bone 1 that the clips' curves blended by the cross-fades'
// weights at the states' times give, and the frames in which the clip event is called.
// Legacy playback as modelled here: a state's time runs at its speed from the moment it is
// enabled; a cross-fade moves the target's weight to 1 and the others' to 0 linearly over the
// fade's length, each from its last update on, and stops a state once it passes 0; the enabled
// states' weights are normalised (nothing is written while they sum to 0.0001 or less) and their
// rotations summed on one hemisphere and normalised.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tools/sample_bundle_writer/LitSceneLayout.h"

namespace
{
constexpr double kPi = 3.14159265358979323846;
// The player's clock: the first frame at 0, the second one nominal step later, then one display
// refresh a frame.
constexpr double kFirstStep = 0.02;

struct Quat
{
    double x = 0, y = 0, z = 0, w = 1;
};

// The clip's rotation curve at a time inside its keys: each component of the stored quaternion
// keys by the Hermite formula, then normalised.
Quat SampleTurn(const lit_scene::CurveKey (&keys)[3], double t)
{
    int k = t >= keys[1].time ? 1 : 0;
    const double span = keys[k + 1].time - keys[k].time;
    const double u = (t - keys[k].time) / span, u2 = u * u, u3 = u2 * u;
    float a[4], da[4], b[4], db[4];
    lit_scene::BendKeyQuaternion(keys[k], a, da);
    lit_scene::BendKeyQuaternion(keys[k + 1], b, db);
    double q[4];
    for (int i = 0; i < 4; ++i)
        q[i] = (2 * u3 - 3 * u2 + 1) * a[i] + (u3 - 2 * u2 + u) * span * da[i] + (3 * u2 - 2 * u3) * b[i] +
               (u3 - u2) * span * db[i];
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    return {q[0] / length, q[1] / length, q[2] / length, q[3] / length};
}

struct State
{
    const char* name;
    const lit_scene::CurveKey (&keys)[3];
    double speed = 1;
    bool enabled = false;
    double time = 0, last = 0;
    double weight = 0, fadeSpeed = 0, fadeTarget = 0;
    bool fading = false, stopWhenFaded = false;

    double Length() const { return keys[2].time; }
    void Fade(double target, double length, bool stop)
    {
        fadeSpeed = (target - weight) / length;
        fadeTarget = target;
        fading = true;
        stopWhenFaded = stop;
    }
};

struct Expected
{
    double time = 0;
    double turn = 0; // degrees
    double bendWeight = 0, swayWeight = 0;
};

struct Event
{
    double at;
    int frame;
};

struct Timeline
{
    std::vector<Expected> frames; // index 0 is frame 1
    int switchFrame = 0;
    int bendStopFrame = 0;
    std::vector<Event> events;
};

void CrossFade(std::vector<State*> states, State& target, double now)
{
    for (State* state : states)
    {
        if (state == &target)
        {
            if (!state->enabled) state->last = now;
            state->enabled = true;
            state->Fade(1.0, lit_scene::kDriverFadeLength, false);
        }
        else if (state->enabled)
            state->Fade(0.0, lit_scene::kDriverFadeLength, true);
    }
}

Timeline Compute(int frameCount)
{
    using namespace lit_scene;
    State bend{kBendClip, kBendKeys};
    State sway{kSwayClip, kSwayKeys};
    const std::vector<State*> states = {&bend, &sway};
    Timeline timeline;
    Quat shown; // the bone's own rotation until a sample writes it
    double startedAt = 0;
    for (int frame = 1; frame <= frameCount; ++frame)
    {
        const double now = frame == 1 ? 0.0 : kFirstStep + double(frame - 2) / kDriverFrameRate;
        // Start, then Update.
        if (frame == 1)
        {
            bend.speed = kDriverFirstSpeed;
            CrossFade(states, bend, now);
            startedAt = now;
        }
        if (timeline.switchFrame == 0 && now - startedAt >= kDriverSwitchAfter)
        {
            CrossFade(states, sway, now);
            timeline.switchFrame = frame;
        }
        // The frame's animation update.
        for (State* state : states)
        {
            if (!state->enabled) continue;
            const double delta = now - state->last;
            state->last = now;
            const double before = state->time;
            state->time += delta * state->speed;
            if (state == &sway)
                for (float at : kSwayEventTimes)
                    if (at > before && at <= state->time) timeline.events.push_back({at, frame});
            if (state->fading)
            {
                state->weight += delta * state->fadeSpeed;
                if ((state->fadeSpeed > 0 && state->weight > state->fadeTarget) ||
                    (state->fadeSpeed <= 0 && state->weight < state->fadeTarget))
                {
                    state->weight = state->fadeTarget;
                    state->fading = false;
                    if (state->stopWhenFaded)
                    {
                        state->enabled = false;
                        if (state == &bend) timeline.bendStopFrame = frame;
                    }
                }
            }
        }
        double total = 0;
        for (State* state : states)
            if (state->enabled) total += state->weight;
        Expected expected;
        expected.time = now;
        if (total > 0.0001)
        {
            Quat sum{0, 0, 0, 0};
            for (State* state : states)
            {
                if (!state->enabled) continue;
                const double w = state->weight / total;
                (state == &bend ? expected.bendWeight : expected.swayWeight) = w;
                const Quat q = SampleTurn(state->keys, std::fmod(state->time, state->Length()));
                const double sign = sum.x * q.x + sum.y * q.y + sum.z * q.z + sum.w * q.w < 0 ? -1.0 : 1.0;
                sum = {sum.x + sign * w * q.x, sum.y + sign * w * q.y, sum.z + sign * w * q.z, sum.w + sign * w * q.w};
            }
            const double length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z + sum.w * sum.w);
            shown = {sum.x / length, sum.y / length, sum.z / length, sum.w / length};
        }
        expected.turn = 2.0 * std::atan2(shown.z, shown.w) * 180.0 / kPi;
        timeline.frames.push_back(expected);
    }
    return timeline;
}

int g_Failures = 0;

// Built by appends: the compiler's overlap analysis misreads a concatenated temporary here.
std::string FrameList(const std::vector<Event>& events)
{
    std::string list;
    for (const Event& e : events)
    {
        list += ' ';
        list += std::to_string(e.frame);
    }
    return list;
}

void Fail(const std::string& what)
{
    if (++g_Failures <= 20) std::fprintf(stderr, "animation_driver_check: %s\n", what.c_str());
}
} // namespace

int main(int argc, char** argv)
{
    const int frameCount = argc == 3 ? std::atoi(argv[2]) : 0;
    if (frameCount < 2)
    {
        std::fprintf(stderr, "usage: animation_driver_check LOG FRAMES\n");
        return 2;
    }
    std::ifstream log(argv[1]);
    if (!log)
    {
        std::fprintf(stderr, "animation_driver_check: cannot read %s\n", argv[1]);
        return 1;
    }
    const Timeline timeline = Compute(frameCount);
    std::vector<bool> seen(size_t(frameCount), false);
    int switchFrame = 0, started = 0;
    std::vector<Event> events;
    std::string line;
    char text[64], playing[16];
    while (std::getline(log, line))
    {
        int frame = 0;
        double time = 0, turn = 0, at = 0, length = 0;
        if (std::sscanf(line.c_str(), "AnimationDriver: frame %d time %lf playing %15s bone %lf", &frame, &time, playing,
                        &turn) == 4)
        {
            if (frame < 1 || frame > frameCount || seen[size_t(frame - 1)])
            {
                Fail("an unexpected frame line: " + line);
                continue;
            }
            seen[size_t(frame - 1)] = true;
            const Expected& expected = timeline.frames[size_t(frame - 1)];
            if (std::fabs(time - expected.time) > 1e-4 || std::string(playing) != "True" ||
                std::fabs(turn - expected.turn) > 0.02)
            {
                char message[256];
                std::snprintf(message, sizeof message,
                              "frame %d: logged time %.6f, playing %s, bone %.4f; expected %.6f, True, %.4f "
                              "(weights Bend %.4f, Sway %.4f)",
                              frame, time, playing, turn, expected.time, expected.turn, expected.bendWeight,
                              expected.swayWeight);
                Fail(message);
            }
        }
        else if (std::sscanf(line.c_str(), "AnimationDriver: cross-fading to %63s at frame %d", text, &frame) == 2)
        {
            if (std::string(text) != lit_scene::kSwayClip) Fail("cross-faded to " + std::string(text));
            switchFrame = frame;
        }
        else if (std::sscanf(line.c_str(), "AnimationDriver: cross-fading to %63s (%lf s long) at %lf", text, &length,
                             &time) == 3)
        {
            ++started;
            if (std::string(text) != lit_scene::kBendClip || std::fabs(length - lit_scene::kBendKeys[2].time) > 1e-6 ||
                time != 0.0)
                Fail("started with: " + line);
        }
        else if (std::sscanf(line.c_str(), "AnimationDriver: event %63s at %lf in frame %d, fired by animation %15s state %lf",
                             text, &at, &frame, playing, &length) == 5)
        {
            events.push_back({at, frame});
            if (std::string(text) != lit_scene::kSwayEventFunction || std::string(playing) != "True," ||
                std::fabs(length - lit_scene::kSwayKeys[2].time) > 1e-6)
                Fail("event call: " + line);
        }
    }
    for (int frame = 1; frame <= frameCount; ++frame)
        if (!seen[size_t(frame - 1)]) Fail("no line for frame " + std::to_string(frame));
    if (started != 1) Fail("the first cross-fade was logged " + std::to_string(started) + " times");
    if (switchFrame != timeline.switchFrame)
        Fail("the cross-fade to Sway came in frame " + std::to_string(switchFrame) + ", expected " +
             std::to_string(timeline.switchFrame));
    bool eventsMatch = events.size() == timeline.events.size();
    for (size_t i = 0; eventsMatch && i < events.size(); ++i)
        eventsMatch = events[i].frame == timeline.events[i].frame && std::fabs(events[i].at - timeline.events[i].at) < 0.005;
    if (!eventsMatch)
    {
        Fail("event calls in frames" + FrameList(events) + ", expected in frames" + FrameList(timeline.events));
    }
    const int mid = timeline.switchFrame + int(lit_scene::kDriverFadeLength * lit_scene::kDriverFrameRate / 2);
    if (mid <= frameCount)
    {
        const Expected& m = timeline.frames[size_t(mid - 1)];
        std::printf("animation_driver_check: Sway cross-faded in from frame %d; frame %d weights Bend %.4f Sway %.4f, bone "
                    "%.4f degrees; Bend stopped in frame %d\n",
                    timeline.switchFrame, mid, m.bendWeight, m.swayWeight, m.turn, timeline.bendStopFrame);
    }
    std::printf("animation_driver_check: event calls in frames%s\n", FrameList(timeline.events).c_str());
    if (g_Failures > 0)
    {
        std::fprintf(stderr, "animation_driver_check: %d mismatches\n", g_Failures);
        return 1;
    }
    std::printf("animation_driver_check: all %d frames match\n", frameCount);
    return 0;
}
