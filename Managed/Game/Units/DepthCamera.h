#pragma once
// Has its object's camera render a depth texture.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class DepthCamera : public TovraEngine::QorvaxBehaviour
{
public:
    void Start()
    {
        TovraEngine::Camera* camera = GetComponent<TovraEngine::Camera>();
        if (TovraEngine::Object::op_Equality(camera, nullptr))
            qorvax::RaiseNullReference("DepthCamera: the object has no camera");
        camera->set_depthTextureMode(TovraEngine::DepthTextureMode::Depth);
    }

    QORVAX_CLASS(DepthCamera, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "DepthCamera")
    {
        c.Method("Start", &DepthCamera::Start);
    }
};
} // namespace Game
