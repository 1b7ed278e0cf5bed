#pragma once
// Fixes the frame rate the game asks of the display when its scene starts.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class FrameRateSetter : public TovraEngine::QorvaxBehaviour
{
public:
    static constexpr int32_t kFramesPerSecond = 60;

    void Start() { TovraEngine::Application::set_targetFrameRate(kFramesPerSecond); }

    QORVAX_CLASS(FrameRateSetter, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "FrameRateSetter")
    {
        c.Method("Start", &FrameRateSetter::Start);
    }
};
} // namespace Game
