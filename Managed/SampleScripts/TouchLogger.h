#pragma once
// A sample script: prints what a frame's input shows a script: every touch that is not resting,
// the emulated mouse with its button 0, and a press of the first joystick's button 14.
#include <cstdio>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Input.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class TouchLogger : public TovraEngine::QorvaxBehaviour
{
public:
    void Update()
    {
        using TovraEngine::Input;
        if (Input::GetKeyDown(kJoystick1Button14))
            Print("joystick 1 button 14 down");
        const TovraEngine::Vector3 mouse = Input::get_mousePosition();
        const int32_t count = Input::get_touchCount();
        for (int32_t i = 0; i < count; ++i)
        {
            const TovraEngine::Touch touch = Input::GetTouch(i);
            if (touch.get_phase() == TovraEngine::TouchPhase::Stationary)
                continue;
            std::printf("TouchLogger: touch %d %s at %g,%g delta %g,%g mouse %g,%g button %d\n", touch.get_fingerId(),
                        PhaseName(touch.get_phase()), touch.get_position().x, touch.get_position().y,
                        touch.get_deltaPosition().x, touch.get_deltaPosition().y, mouse.x, mouse.y,
                        int(Input::GetMouseButton(0)));
        }
        if (Input::GetMouseButtonUp(0))
            Print("mouse button 0 up");
        std::fflush(stdout);
    }

    QORVAX_CLASS(TouchLogger, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "TouchLogger")
    {
        c.Method("Update", &TouchLogger::Update);
    }

private:
    static constexpr int32_t kJoystick1Button14 = 364;
    static const char* PhaseName(TovraEngine::TouchPhase phase)
    {
        static const char* const kNames[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
        const int32_t index = int32_t(phase);
        return index >= 0 && index < 5 ? kNames[index] : "?";
    }
    static void Print(const char* text) { std::printf("TouchLogger: %s\n", text); }
};
} // namespace SampleScripts
