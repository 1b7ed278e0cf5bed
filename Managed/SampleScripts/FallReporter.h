#pragma once
// A sample script for falling bodies: each FixedUpdate prints the step's number and the height of
// its collider's bounds centre; each OnCollisionEnter prints the other collider's name and the
// relative speed. A checker compares the lines with the free fall it computes.
#include <cstdio>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Physics.h"

namespace SampleScripts
{
class FallReporter : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t steps;

    void FixedUpdate()
    {
        ++steps;
        const TovraEngine::Bounds bounds = GetComponent<TovraEngine::Collider>()->get_bounds();
        std::printf("FallReporter: %s fixed %d y %.6f\n", qorvax::StringToUTF8(get_name()).c_str(), steps,
                    bounds.m_Center.y);
        std::fflush(stdout);
    }

    void OnCollisionEnter(TovraEngine::Collision* collision)
    {
        std::printf("FallReporter: %s OnCollisionEnter %s %.6f\n", qorvax::StringToUTF8(get_name()).c_str(),
                    qorvax::StringToUTF8(collision->get_collider()->get_name()).c_str(),
                    collision->get_relativeVelocity().get_magnitude());
        std::fflush(stdout);
    }

    QORVAX_CLASS(FallReporter, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "FallReporter")
    {
        c.Field("steps", &FallReporter::steps, qorvax::kFieldPrivate);
        c.Method("FixedUpdate", &FallReporter::FixedUpdate);
        c.Method("OnCollisionEnter", &FallReporter::OnCollisionEnter);
    }
};
} // namespace SampleScripts
