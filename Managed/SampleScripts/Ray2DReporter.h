#pragma once
// A sample script for the 2D queries: at Start it casts Physics2D.Raycast and
// Physics2D.GetRayIntersectionAll along the rays of Ray2DReporterRays.h, prints each hit's
// collider, point and distance (or that there was none), and quits.
#include <cstdio>
#include <iterator>
#include <limits>
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/SampleScripts/Ray2DReporterRays.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Physics2D.h"

namespace SampleScripts
{
class Ray2DReporter : public TovraEngine::QorvaxBehaviour
{
public:
    void Start()
    {
        using namespace ray2d_reporter;
        using TovraEngine::Physics2D;
        for (size_t i = 0; i < std::size(kFlatRays); ++i)
        {
            const FlatRay& ray = kFlatRays[i];
            const TovraEngine::RaycastHit2D hit = Physics2D::Raycast(
                TovraEngine::Vector2{ray.originX, ray.originY}, TovraEngine::Vector2{ray.directionX, ray.directionY},
                ray.distance, -1);
            Print("raycast", int(i), hit);
        }
        for (size_t i = 0; i < std::size(kDepthRays); ++i)
        {
            const DepthRay& ray = kDepthRays[i];
            TovraEngine::Ray cast;
            cast.m_Origin = TovraEngine::Vector3{ray.originX, ray.originY, ray.originZ};
            cast.m_Direction = TovraEngine::Vector3{ray.directionX, ray.directionY, ray.directionZ};
            const float distance = ray.distance > 0.0f ? ray.distance : std::numeric_limits<float>::infinity();
            qorvax::Array<TovraEngine::RaycastHit2D>* hits = Physics2D::GetRayIntersectionAll(cast, distance, -1);
            std::printf("Ray2DReporter: intersection %d hits %d\n", int(i), int(hits->GetLength()));
            for (const TovraEngine::RaycastHit2D& hit : *hits)
                Print("intersection", int(i), hit);
        }
        std::printf("Ray2DReporter: done\n");
        std::fflush(stdout);
        TovraEngine::Application::Quit();
    }

    static void Print(const char* kind, int index, const TovraEngine::RaycastHit2D& hit)
    {
        if (!TovraEngine::Object::op_Implicit(hit.get_collider()))
        {
            std::printf("Ray2DReporter: %s %d none\n", kind, index);
            return;
        }
        std::printf("Ray2DReporter: %s %d %s at %.4f %.4f distance %.4f\n", kind, index,
                    qorvax::StringToUTF8(hit.get_collider()->get_name()).c_str(), hit.get_point().x,
                    hit.get_point().y, hit.m_Distance);
    }

    QORVAX_CLASS(Ray2DReporter, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "Ray2DReporter")
    {
        c.Method("Start", &Ray2DReporter::Start);
    }
};
} // namespace SampleScripts
