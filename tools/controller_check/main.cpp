// Checks what the ControllerWalker of the sample controller scene (sample_bundle_writer
// --controller-scene, ControllerSceneLayout.h) printed during a player run: it walks the ground
// grounded (flag 4); once past the platform's edge by its radius its centre stands higher by the
// platform's height, within the skin width; at the ramp it stops within the step offset's run up
// the slope plus its radius and skin of the ramp's foot, never climbing more than the step offset
// above the platform, with the sides' flag set; it heard of hits with the platform and the ramp.
// usage: controller_check LOG
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tools/sample_bundle_writer/ControllerSceneLayout.h"

namespace
{
using namespace controller_scene;

struct Frame
{
    int number;
    float x, y;
    int flags;
};

int g_Failures = 0;

void Fail(const std::string& what)
{
    std::printf("controller_check: %s\n", what.c_str());
    ++g_Failures;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: controller_check LOG\n");
        return 2;
    }
    std::ifstream log(argv[1]);
    std::vector<Frame> frames;
    std::set<std::string> hits;
    bool stopped = false;
    for (std::string line; std::getline(log, line);)
    {
        Frame frame;
        float z;
        char name[64];
        if (std::sscanf(line.c_str(), "ControllerWalker: frame %d center %f %f %f flags %d", &frame.number, &frame.x,
                        &frame.y, &z, &frame.flags) == 5)
            frames.push_back(frame);
        else if (std::sscanf(line.c_str(), "ControllerWalker: OnControllerColliderHit %63s", name) == 1)
            hits.insert(name);
        else if (line == "ControllerWalker: stopped")
            stopped = true;
    }
    if (frames.size() < 10 || !stopped)
    {
        Fail("the walker did not walk and stop");
        return 1;
    }

    const float standing = kWalkerPosition.y;
    const float onPlatform = standing + kPlatformHeight;
    const float angle = kRampDegrees * 3.1415927f / 180.0f;
    const float reach = kStepOffset / std::tan(angle) + kRadius + kSkinWidth;
    int grounded = 0, raised = 0;
    for (const Frame& frame : frames)
    {
        if (frame.x < kPlatformStart - kRadius - kSkinWidth - 0.1f)
        {
            if ((frame.flags & 4) == 0)
                Fail("frame " + std::to_string(frame.number) + " walks the ground without flag 4");
            if (std::fabs(frame.y - standing) > kSkinWidth)
                Fail("frame " + std::to_string(frame.number) + " leaves the ground");
            ++grounded;
        }
        if (frame.x > kPlatformStart + kRadius && frame.x < kRampFoot - reach)
        {
            if (std::fabs(frame.y - onPlatform) > kSkinWidth)
                Fail("frame " + std::to_string(frame.number) + " is not on the platform: y " + std::to_string(frame.y));
            ++raised;
        }
        if (frame.y > onPlatform + kStepOffset)
            Fail("frame " + std::to_string(frame.number) + " climbs the ramp");
    }
    if (grounded == 0 || raised == 0)
        Fail("no frames on the ground or on the platform");
    const Frame& last = frames.back();
    if (last.x > kRampFoot || last.x < kRampFoot - reach)
        Fail("stopped at x " + std::to_string(last.x) + ", not within " + std::to_string(reach) + " of the ramp's foot");
    if ((last.flags & 1) == 0)
        Fail("the last frame has no side flag");
    for (const char* name : {kPlatformName, kRampName})
        if (hits.count(name) == 0)
            Fail(std::string("no hit with ") + name);
    if (g_Failures != 0)
        return 1;
    std::printf("controller_check: walked %d frames, stepped up %.3f and stopped at x %.3f as computed\n",
                int(frames.size()), kPlatformHeight, last.x);
    return 0;
}
