#pragma once
// A sample script for the character controller: each Update moves +x at 2 m/s while falling at a
// speed of its own (gravity, reset when the move ends on the ground) and prints the frame, its
// bounds centre and the move's flags; the first hit of each collider is printed with its normal.
// Once the sides have held it in place for 30 frames it quits.
#include <cmath>
#include <cstdio>
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Physics.h"
#include "Managed/TovraEngine/Time.h"

namespace SampleScripts
{
class ControllerWalker : public TovraEngine::QorvaxBehaviour
{
public:
    static constexpr float kSpeed = 2.0f;
    static constexpr float kGravity = -9.81f;
    static constexpr int kBlockedFramesToQuit = 30;
    // Less than this in a frame counts as standing still (a walking frame covers several cm).
    static constexpr float kStillDistance = 0.01f;

    int32_t frames;
    float fallSpeed;
    float lastX;
    int32_t blockedFrames;
    // The names of the colliders hit so far, each between bars.
    qorvax::String* hitColliders;

    void Update()
    {
        using TovraEngine::Time;
        ++frames;
        const float dt = Time::get_deltaTime();
        fallSpeed += kGravity * dt;
        TovraEngine::CharacterController* controller = GetComponent<TovraEngine::CharacterController>();
        const int32_t flags = controller->Move(TovraEngine::Vector3{kSpeed * dt, fallSpeed * dt, 0.0f});
        if ((flags & 4) != 0)
            fallSpeed = 0.0f;
        const TovraEngine::Vector3 center = controller->get_bounds().m_Center;
        std::printf("ControllerWalker: frame %d center %.6f %.6f %.6f flags %d\n", frames, center.x, center.y, center.z,
                    flags);
        blockedFrames = (flags & 1) != 0 && std::fabs(center.x - lastX) < kStillDistance ? blockedFrames + 1 : 0;
        lastX = center.x;
        if (blockedFrames == kBlockedFramesToQuit)
        {
            std::printf("ControllerWalker: stopped\n");
            TovraEngine::Application::Quit();
        }
        std::fflush(stdout);
    }

    void OnControllerColliderHit(TovraEngine::ControllerColliderHit* hit)
    {
        const std::string name = qorvax::StringToUTF8(hit->get_collider()->get_name());
        std::string seen = hitColliders != nullptr ? qorvax::StringToUTF8(hitColliders) : "|";
        if (seen.find("|" + name + "|") != std::string::npos)
            return;
        seen += name + "|";
        hitColliders = qorvax::StringNew(seen.c_str());
        const TovraEngine::Vector3 normal = hit->get_normal();
        std::printf("ControllerWalker: OnControllerColliderHit %s normal %.3f %.3f %.3f\n", name.c_str(), normal.x,
                    normal.y, normal.z);
        std::fflush(stdout);
    }

    QORVAX_CLASS(ControllerWalker, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "ControllerWalker")
    {
        c.Field("frames", &ControllerWalker::frames, qorvax::kFieldPrivate);
        c.Field("fallSpeed", &ControllerWalker::fallSpeed, qorvax::kFieldPrivate);
        c.Field("lastX", &ControllerWalker::lastX, qorvax::kFieldPrivate);
        c.Field("blockedFrames", &ControllerWalker::blockedFrames, qorvax::kFieldPrivate);
        c.Field("hitColliders", &ControllerWalker::hitColliders, qorvax::kFieldPrivate);
        c.Method("Update", &ControllerWalker::Update);
        c.Method("OnControllerColliderHit", &ControllerWalker::OnControllerColliderHit);
    }
};
} // namespace SampleScripts
