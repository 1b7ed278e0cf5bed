#pragma once
// The camera rig of the level scene, a scene singleton: the rig stands on the player's unit every
// frame and the orthographic main camera, its child, sits behind it along its view, 10 units per
// unit of size. The size eases to the player's level's camera value, faster the longer the
// change lasts; SetSizeNow applies a size at once. A unit held by another (state 11) freezes it.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/SceneSingleton.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace Game
{
class CameraFollowZoom : public SceneSingleton<CameraFollowZoom>
{
public:
    static constexpr float kZoomPace = 5.0f;
    static constexpr float kDistancePerSize = 10.0f;
    static constexpr float kNearPerSize = -3.0f;

    TovraEngine::Vector3 cameraOffset;
    float targetSize;
    float zoomElapsed;
    TovraEngine::Vector3 aimOffset;

    void SetSizeNow(float size);
    void SetTargetSize(float size);
    bool IsAtTarget();
    float get_TargetSize() { return targetSize; }
    TovraEngine::Vector3 get_CameraOffset() { return cameraOffset; }
    TovraEngine::Vector3 get_AimOffset() { return aimOffset; }
    void SetAimOffset(TovraEngine::Vector3 offset) { aimOffset = offset; }
    void ApplySize(float size);
    void Zoom();
    void SyncTarget();
    void Follow();
    void Update();

    QORVAX_CLASS(CameraFollowZoom, SceneSingleton<CameraFollowZoom>, "Game.dll", "Game", "CameraFollowZoom")
    {
        c.Field("cameraOffset", &CameraFollowZoom::cameraOffset);
        c.Field("targetSize", &CameraFollowZoom::targetSize);
        c.Field("zoomElapsed", &CameraFollowZoom::zoomElapsed);
        c.Field("aimOffset", &CameraFollowZoom::aimOffset);
        c.Method("SetSizeNow", &CameraFollowZoom::SetSizeNow);
        c.Method("SetTargetSize", &CameraFollowZoom::SetTargetSize);
        c.Method("IsAtTarget", &CameraFollowZoom::IsAtTarget);
        c.Property("TargetSize", &CameraFollowZoom::get_TargetSize);
        c.Property("CameraOffset", &CameraFollowZoom::get_CameraOffset);
        c.Property("AimOffset", &CameraFollowZoom::get_AimOffset);
        c.Method("SetAimOffset", &CameraFollowZoom::SetAimOffset);
        c.Method("ApplySize", &CameraFollowZoom::ApplySize);
        c.Method("Zoom", &CameraFollowZoom::Zoom);
        c.Method("SyncTarget", &CameraFollowZoom::SyncTarget);
        c.Method("Follow", &CameraFollowZoom::Follow);
        c.Method("Update", &CameraFollowZoom::Update);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::CameraFollowZoom);
