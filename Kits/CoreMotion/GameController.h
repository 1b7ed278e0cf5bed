#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kits/CoreMotion/MotionManager.h"

// Game controllers: the connected list, their two profiles (the standard gamepad and the extended
// one with sticks and triggers), optional motion and the pause button's handler. Tests and scripts
// connect controllers and set their elements. Main thread.
namespace coremotion
{
struct GCControllerButtonInput
{
    float value = 0;
    bool pressed = false;
    void Set(float v)
    {
        value = v;
        pressed = v > 0;
    }
};
struct GCControllerAxisInput
{
    float value = 0;
};
struct GCControllerDirectionPad
{
    GCControllerAxisInput xAxis, yAxis;
    GCControllerButtonInput up, down, left, right;
};
struct GCGamepad
{
    GCControllerDirectionPad dpad;
    GCControllerButtonInput buttonA, buttonB, buttonX, buttonY;
    GCControllerButtonInput leftShoulder, rightShoulder;
};
struct GCExtendedGamepad : GCGamepad
{
    GCControllerDirectionPad leftThumbstick, rightThumbstick;
    GCControllerButtonInput leftTrigger, rightTrigger;
};
struct GCMotion
{
    CMAcceleration gravity, userAcceleration;
    CMRotationRate rotationRate;
    CMQuaternion attitude;
};

class GCController
{
public:
    enum Profile
    {
        Standard,
        Extended,
    };
    // In connection order.
    static std::vector<GCController*> controllers();
    static GCController* Connect(Profile profile);
    static void Disconnect(GCController* controller);
    static void DisconnectAll();

    // Null when the controller has no such profile; an extended controller has no standard one.
    GCExtendedGamepad* extendedGamepad() { return m_Profile == Extended ? &m_Extended : nullptr; }
    GCGamepad* gamepad() { return m_Profile == Standard ? &m_Extended : nullptr; }
    std::optional<GCMotion> motion;
    std::function<void(GCController*)> controllerPausedHandler;
    // The pause button: calls the handler.
    void PressPause();

private:
    explicit GCController(Profile profile) : m_Profile(profile) {}
    Profile m_Profile;
    GCExtendedGamepad m_Extended;
};

// Whether the controller framework is installed (tests take it away).
void SetGameControllerFrameworkPresent(bool present);
// Loads the framework bundle at path; false when it is missing.
bool LoadGameControllerFramework(const std::string& path);
} // namespace coremotion
