#pragma once
// A sample script of the game's "Reports" standing in for the play state: it fits the HUD's tap
// camera over the screen's pixels (orthographic, looking along +z, so a ray's origin is the touched
// pixel in the overlay canvas's world space), writes the HUD's time and count texts, asks the HUD
// for the frame's tap and prints every direction, strength and release the joystick reports with
// its update (counted from 1) and the time, and the time the finger lifts.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace SampleScripts
{
class JoystickReporter : public TovraEngine::QorvaxBehaviour
{
public:
    float shownSeconds;
    int32_t shownCount;
    int32_t updates;

    void Start();
    void Update();
    void Direction(TovraEngine::Vector2 direction, float strength);
    void Released();

    QORVAX_CLASS(JoystickReporter, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "JoystickReporter")
    {
        c.Field("shownSeconds", &JoystickReporter::shownSeconds);
        c.Field("shownCount", &JoystickReporter::shownCount);
        c.Field("updates", &JoystickReporter::updates, qorvax::kFieldPrivate);
        c.Method("Start", &JoystickReporter::Start);
        c.Method("Update", &JoystickReporter::Update);
        c.Method("Direction", &JoystickReporter::Direction);
        c.Method("Released", &JoystickReporter::Released);
    }
};
} // namespace SampleScripts

QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::JoystickReporter);
