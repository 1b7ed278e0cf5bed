// Checks what the FallReporter scripts of the sample physics scene (sample_bundle_writer
// --physics-scene, PhysicsSceneLayout.h) printed during a player run: each box's height per fixed
// step follows the free fall computed here (semi-implicit steps of 0.02 s under the default
// gravity) until it comes within reach of the ground, rests at its half-height within the contact
// offset for the last 100 steps, and enters one collision, with the ground, at the speed of its
// fall within 5%. With --bounce the bouncing box (sample_bundle_writer --bouncing-box) falls freely
// in the same way, enters its first collision, with the ground, at the speed of its fall within 5%,
// rises after it to within a fifth of the height a rebound at the material's bounce times that speed
// reaches ((e v)^2 / 2g above its rest), meets the ground again and rests.
// usage: fall_check [--bounce] LOG
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/sample_bundle_writer/PhysicsSceneLayout.h"

namespace
{
using namespace physics_scene;

const float kFixedStep = 0.02f;
const float kGravity = -9.81f;
const float kContactOffset = 0.01f;
const int kRestingSteps = 100;
const char* const kPrefix = "FallReporter: ";

struct Report
{
    std::map<int, float> heights;
    std::vector<std::pair<std::string, float>> entered;
};

// The rest of the line after "<prefix><name> <word> ", or false.
bool After(const std::string& line, const std::string& name, const char* word, std::string& rest)
{
    const std::string head = std::string(kPrefix) + name + " " + word + " ";
    if (line.compare(0, head.size(), head) != 0) return false;
    rest = line.substr(head.size());
    return true;
}

int CheckBody(const FallingBox& box, const Report& report, bool bounces = false)
{
    int failures = 0;
    auto fail = [&](const std::string& what) {
        std::printf("fall_check: %s: %s\n", box.name, what.c_str());
        ++failures;
    };
    if (report.heights.size() < size_t(kRestingSteps) + 1)
    {
        fail("too few fixed steps reported");
        return failures;
    }
    // Step N reports the pose the first N - 1 simulated steps left.
    float height = box.position.y, velocity = 0.0f;
    for (const auto& [step, reported] : report.heights)
    {
        if (step > 1)
        {
            velocity += kGravity * kFixedStep;
            height += velocity * kFixedStep;
        }
        if (height - box.halfHeight <= 2.0f * kContactOffset + std::fabs(velocity) * kFixedStep) break;
        if (std::fabs(reported - height) > 1e-4f)
        {
            char text[128];
            std::snprintf(text, sizeof(text), "step %d at %f, the free fall gives %f", step, reported, height);
            fail(text);
            break;
        }
    }
    const int last = report.heights.rbegin()->first;
    for (const auto& [step, reported] : report.heights)
        if (step > last - kRestingSteps && std::fabs(reported - box.halfHeight) > kContactOffset)
        {
            char text[128];
            std::snprintf(text, sizeof(text), "step %d at %f, not resting at %f", step, reported, box.halfHeight);
            fail(text);
            break;
        }
    if (bounces ? report.entered.size() < 2 : report.entered.size() != 1)
    {
        fail(std::to_string(report.entered.size()) + (bounces ? " collisions entered, not two or more" : " collisions entered, not one"));
        return failures;
    }
    const float impact = std::sqrt(2.0f * -kGravity * (box.position.y - box.halfHeight));
    if (bounces)
    {
        // The highest point between the first landing (the lowest point the fall reaches) and the end.
        float lowest = box.position.y, risen = -1.0f;
        int lowestStep = 0;
        for (const auto& [step, reported] : report.heights)
            if (reported < lowest) lowest = reported, lowestStep = step;
            else if (step > lowestStep && reported > lowest + 1e-3f) break;
        for (const auto& [step, reported] : report.heights)
            if (step > lowestStep) risen = std::max(risen, reported);
        const float rebound = kBounciness * impact;
        const float apex = box.halfHeight + rebound * rebound / (2.0f * -kGravity);
        if (std::fabs(risen - apex) > 0.2f * (apex - box.halfHeight))
        {
            char text[128];
            std::snprintf(text, sizeof(text), "rose to %f after landing, a rebound at %f gives %f", risen, rebound, apex);
            fail(text);
        }
    }
    const auto& [other, speed] = report.entered[0];
    if (other != kGroundName) fail("entered a collision with " + other);
    if (std::fabs(speed - impact) > 0.05f * impact)
    {
        char text[128];
        std::snprintf(text, sizeof(text), "entered at %f, the fall gives %f", speed, impact);
        fail(text);
    }
    return failures;
}
} // namespace

int main(int argc, char** argv)
{
    const bool bounce = argc == 3 && std::string(argv[1]) == "--bounce";
    if (argc != 2 && !bounce)
    {
        std::fprintf(stderr, "usage: fall_check [--bounce] LOG\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    std::ifstream log(path);
    if (!log)
    {
        std::fprintf(stderr, "fall_check: cannot read %s\n", path);
        return 2;
    }
    std::vector<FallingBox> boxes(std::begin(kFallingBoxes), std::end(kFallingBoxes));
    if (bounce) boxes.push_back(kBouncingBox);
    std::map<std::string, Report> reports;
    std::string line, rest;
    while (std::getline(log, line))
        for (const FallingBox& box : boxes)
        {
            Report& report = reports[box.name];
            if (After(line, box.name, "fixed", rest))
            {
                int step = 0;
                float y = 0.0f;
                if (std::sscanf(rest.c_str(), "%d y %f", &step, &y) == 2) report.heights[step] = y;
            }
            else if (After(line, box.name, "OnCollisionEnter", rest))
            {
                const size_t space = rest.rfind(' ');
                if (space != std::string::npos)
                    report.entered.emplace_back(rest.substr(0, space), std::strtof(rest.c_str() + space + 1, nullptr));
            }
        }
    int failures = 0;
    for (const FallingBox& box : kFallingBoxes) failures += CheckBody(box, reports[box.name]);
    if (bounce) failures += CheckBody(kBouncingBox, reports[kBouncingBox.name], true);
    if (failures != 0) return 1;
    std::printf("fall_check: %zu boxes fall, land and rest as computed\n", std::size(kFallingBoxes));
    if (bounce) std::printf("fall_check: the bouncing box rebounds as its material's bounce gives and rests\n");
    return 0;
}
