#pragma once
// Turns its object about the world's up axis at a fixed rate, whatever the frame rate.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Time.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
class Spinner : public TovraEngine::QorvaxBehaviour
{
public:
    float degreesPerSecond;

    void ctor()
    {
        degreesPerSecond = 10.0f;
    }
    void Update()
    {
        get_transform()->Rotate({0.0f, TovraEngine::Time::get_deltaTime() * degreesPerSecond, 0.0f},
                                TovraEngine::Space::World);
    }

    QORVAX_CLASS(Spinner, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "Spinner")
    {
        c.Field("degreesPerSecond", &Spinner::degreesPerSecond);
        c.Constructor(&Spinner::ctor);
        c.Method("Update", &Spinner::Update);
    }
};
} // namespace Game
