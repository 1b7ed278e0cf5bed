#pragma once
// The camera rig of the level scene, a scene singleton. Its stored fields so far; its behaviour
// comes with the camera follow.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/SceneSingleton.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace Game
{
class CameraFollowZoom : public SceneSingleton<CameraFollowZoom>
{
public:
    TovraEngine::Vector3 cameraOffset;
    float targetSize;
    float zoomElapsed;
    TovraEngine::Vector3 aimOffset;

    QORVAX_CLASS(CameraFollowZoom, SceneSingleton<CameraFollowZoom>, "Game.dll", "Game", "CameraFollowZoom")
    {
        c.Field("cameraOffset", &CameraFollowZoom::cameraOffset);
        c.Field("targetSize", &CameraFollowZoom::targetSize);
        c.Field("zoomElapsed", &CameraFollowZoom::zoomElapsed);
        c.Field("aimOffset", &CameraFollowZoom::aimOffset);
    }
};
} // namespace Game
