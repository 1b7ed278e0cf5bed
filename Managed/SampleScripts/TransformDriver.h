#pragma once
// A sample script: in Start it hangs its object under a new pivot at the object's place; every
// Update turns the pivot by `turn` degrees about y and moves the object along its own x by `step`,
// then prints (for the first frames) the world corners of a square of side `side` whose lower-left
// corner is the object's origin. After N frames the object sits at
// pivot + rotation(N * turn) * (N * step, 0, 0), turned by N * turn.
#include <cstdio>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class TransformDriver : public TovraEngine::QorvaxBehaviour
{
public:
    // Enough to follow the first steps without filling a long run's output.
    static constexpr int32_t kReportedFrames = 10;

    float side;
    float turn;
    float step;
    TovraEngine::Transform* pivot;
    int32_t frames;

    void Start()
    {
        TovraEngine::Transform* driven = get_transform();
        pivot = qorvax::New<TovraEngine::GameObject>(qorvax::StringNew("Driver Pivot"))->get_transform();
        pivot->set_position(driven->get_position());
        driven->SetParent(pivot);
    }

    void Update()
    {
        pivot->Rotate(0.0f, turn, 0.0f);
        TovraEngine::Transform* driven = get_transform();
        driven->Translate({step, 0.0f, 0.0f});
        if (++frames > kReportedFrames) return;
        const TovraEngine::Vector3 corners[4] = {{0.0f, 0.0f, 0.0f}, {side, 0.0f, 0.0f}, {side, side, 0.0f}, {0.0f, side, 0.0f}};
        std::printf("TransformDriver: frame %d corners", frames);
        for (const TovraEngine::Vector3& corner : corners)
        {
            const TovraEngine::Vector3 world = driven->TransformPoint(corner);
            std::printf(" (%.4f, %.4f, %.4f)", world.x, world.y, world.z);
        }
        std::printf("\n");
        std::fflush(stdout);
    }

    QORVAX_CLASS(TransformDriver, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts",
                 "TransformDriver")
    {
        c.Field("side", &TransformDriver::side);
        c.Field("turn", &TransformDriver::turn);
        c.Field("step", &TransformDriver::step);
        c.Field("pivot", &TransformDriver::pivot, qorvax::kFieldPrivate);
        c.Field("frames", &TransformDriver::frames, qorvax::kFieldPrivate);
        c.Method("Start", &TransformDriver::Start);
        c.Method("Update", &TransformDriver::Update);
    }
};
} // namespace SampleScripts
