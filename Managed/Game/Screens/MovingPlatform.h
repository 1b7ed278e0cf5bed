#pragma once
// Scenery that shuttles between its starting local position and a far end, waiting at each end:
// with `autoReturn` it reverses by itself `waitTime` seconds after every arrival. Its colliders get
// kinematic bodies, so what stands on it is carried. It stands still while the run is paused.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/StraightMotion.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Physics.h"

namespace Game
{
class MovingPlatform : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::Vector3 endPoint;
    float speed;
    bool autoReturn;
    float waitTime;
    TovraEngine::Collider* area;
    TovraEngine::Vector3 startPoint;
    int32_t direction;
    float waitTimer;
    bool waiting;
    StraightMotion* motion;

    void ctor()
    {
        speed = 10.0f;
        waitTime = 1.0f;
        motion = qorvax::New<StraightMotion>();
    }

    void Start();
    void Update();
    // 1 sets out for the far end, 0 back to the start; any other value only stores the number.
    void SetDirection(int32_t value);
    void Activate() { SetDirection(1); }
    bool IsInside(float x, float z);
    bool get_Waiting() { return waiting; }
    int32_t get_Direction() { return direction; }

    QORVAX_CLASS(MovingPlatform, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "MovingPlatform")
    {
        c.Field("endPoint", &MovingPlatform::endPoint);
        c.Field("speed", &MovingPlatform::speed);
        c.Field("autoReturn", &MovingPlatform::autoReturn);
        c.Field("waitTime", &MovingPlatform::waitTime);
        c.Field("area", &MovingPlatform::area);
        c.Field("startPoint", &MovingPlatform::startPoint, qorvax::kFieldPrivate);
        c.Field("direction", &MovingPlatform::direction, qorvax::kFieldPrivate);
        c.Field("waitTimer", &MovingPlatform::waitTimer, qorvax::kFieldPrivate);
        c.Field("waiting", &MovingPlatform::waiting, qorvax::kFieldPrivate);
        c.Field("motion", &MovingPlatform::motion, qorvax::kFieldPrivate);
        c.Constructor(&MovingPlatform::ctor);
        c.Method("Start", &MovingPlatform::Start);
        c.Method("Update", &MovingPlatform::Update);
        c.Method("SetDirection", &MovingPlatform::SetDirection);
        c.Method("Activate", &MovingPlatform::Activate);
        c.Method("IsInside", &MovingPlatform::IsInside);
        c.Property("Waiting", &MovingPlatform::get_Waiting);
        c.Property("Direction", &MovingPlatform::get_Direction);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::MovingPlatform);
