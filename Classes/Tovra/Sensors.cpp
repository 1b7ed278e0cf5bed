#include "Classes/Tovra/Sensors.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>

#include "EngineShell/AccelerometerInput.h"
#include "EngineShell/ControllerInput.h"
#include "EngineShell/MotionInput.h"
#include "EngineShell/PlayerEntryPoints.h"
#include "EngineShell/TouchTable.h"
#include "Kits/CoreMotion/GameController.h"
#include "Kits/CoreMotion/MotionManager.h"
#include "Kits/UIKit/SystemLog.h"
#include "Kits/UIKit/UIApplication.h"
#include "Runtime/Core/InitCleanup.h"

using namespace coremotion;

bool GyroscopeEnabled = false;
float GyroscopeUpdateInterval = 0;
bool SensorsFollowContentOrientation = true;

namespace
{
int StatusBarOrientation()
{
    return int(uikit::UIApplication::sharedApplication().statusBarOrientation());
}
} // namespace

int (*SensorContentOrientation)() = &StatusBarOrientation;

namespace
{
enum
{
    BTN_COUNT = 17,
    kPausedFlagCount = 4,
};

// Made on start and deleted on stop, never by static destruction (the sensors' statics may be
// gone by then).
NSOperationQueue* gSensorQueue = nullptr;
CMMotionManager* gMotionManager = nullptr;
// Read by the accelerometer handler on the sensor queue's thread; refreshed on the main thread.
std::atomic<int> gContentOrientation{1};

using AggregatedButton = KeyStateReport;
struct ControllerState
{
    bool initialised = false;
    bool available = false;
    bool paused[kPausedFlagCount] = {};
    AggregatedButton buttons[BTN_COUNT];
};
ControllerState gControllers;

LocationServiceRecord gLocationService;
LocationServiceDelegate gLocationDelegate;

// What the polls read while a sensor has no reading (mostly: the gyroscope is off by default).
const CMGyroData kNoGyroData{};
const CMDeviceMotion kNoDeviceMotion{};

const float kCorrections[5][4] = {
    {0, 0, 0, 1},
    {0, 0, 0, 1},
    {0, 0, 1, 0},
    {0, 0, 0.70710677f, -0.70710677f},
    {0, 0, -0.70710677f, -0.70710677f},
};

int CurrentOrientation()
{
    return SensorContentOrientation != nullptr ? SensorContentOrientation() : 1;
}

void Turn(float& x, float& y)
{
    if (SensorsFollowContentOrientation)
        ApplySensorOrientation(gContentOrientation.load(std::memory_order_relaxed), x, y);
}

void OnAccelerometerSample(const CMAccelerometerData* sample)
{
    float x = 0, y = 0, z = 0;
    double timestamp = 0;
    if (sample != nullptr)
    {
        x = float(sample->acceleration.x);
        y = float(sample->acceleration.y);
        z = float(sample->acceleration.z);
        timestamp = sample->timestamp;
    }
    Turn(x, y);
    InputAddAccelerationEvent(x, y, z, timestamp);
}

void InitGameControllerSupport()
{
    gControllers.initialised = true;
    gControllers.available = LoadGameControllerFramework("/System/Library/Frameworks/GameController.framework");
    char name[32];
    for (int n = 0; n < BTN_COUNT; ++n)
    {
        std::snprintf(name, sizeof(name), "joystick button %d", n);
        gControllers.buttons[n].keyCode = InputKeyCodeForName(name);
    }
}

void ReportAggregatedJoystickButton(int joystick, int button, bool pressed)
{
    UIKIT_ASSERT(button < BTN_COUNT && "buttonNum < BTN_COUNT");
    if (button < 0 || button >= BTN_COUNT)
        return;
    char name[40];
    std::snprintf(name, sizeof(name), "joystick %d button %d", joystick, button);
    InputSetKeyState(InputKeyCodeForName(name), pressed);
    gControllers.buttons[button].pressed |= pressed;
}

void ReportControllerButton(int joystick, int button, const GCControllerButtonInput& element)
{
    ReportAggregatedJoystickButton(joystick, button, element.pressed);
    InputSetJoystickAxis(joystick, button, std::trunc(element.value));
}

void OnControllerPaused(GCController* controller)
{
    std::vector<GCController*> all = GCController::controllers();
    for (size_t i = 0; i < all.size() && i < kPausedFlagCount; ++i)
        if (all[i] == controller)
            gControllers.paused[i] = !gControllers.paused[i];
}

void ReportPad(int joystick, const GCGamepad& pad)
{
    ReportControllerButton(joystick, 4, pad.dpad.up);
    ReportControllerButton(joystick, 5, pad.dpad.right);
    ReportControllerButton(joystick, 6, pad.dpad.down);
    ReportControllerButton(joystick, 7, pad.dpad.left);
    ReportControllerButton(joystick, 8, pad.leftShoulder);
    ReportControllerButton(joystick, 9, pad.rightShoulder);
    ReportControllerButton(joystick, 12, pad.buttonY);
    ReportControllerButton(joystick, 13, pad.buttonB);
    ReportControllerButton(joystick, 14, pad.buttonA);
    ReportControllerButton(joystick, 15, pad.buttonX);
}

void ReportController(int joystick, GCController& controller)
{
    if (GCExtendedGamepad* extended = controller.extendedGamepad())
    {
        InputSetJoystickAxis(joystick, 0, extended->leftThumbstick.xAxis.value);
        InputSetJoystickAxis(joystick, 1, -extended->leftThumbstick.yAxis.value);
        InputSetJoystickAxis(joystick, 2, extended->rightThumbstick.xAxis.value);
        InputSetJoystickAxis(joystick, 3, -extended->rightThumbstick.yAxis.value);
        ReportPad(joystick, *extended);
        ReportControllerButton(joystick, 10, extended->leftTrigger);
        ReportControllerButton(joystick, 11, extended->rightTrigger);
    }
    else if (GCGamepad* pad = controller.gamepad())
    {
        InputSetJoystickAxis(joystick, 0, pad->dpad.xAxis.value);
        InputSetJoystickAxis(joystick, 1, -pad->dpad.yAxis.value);
        ReportPad(joystick, *pad);
    }
    if (controller.motion)
    {
        const GCMotion& m = *controller.motion;
        const double values[13] = {m.gravity.x,          m.gravity.y,          m.gravity.z,
                                   m.userAcceleration.x, m.userAcceleration.y, m.userAcceleration.z,
                                   m.rotationRate.x,     m.rotationRate.y,     m.rotationRate.z,
                                   m.attitude.x,         m.attitude.y,         m.attitude.z,
                                   m.attitude.w};
        for (int i = 0; i < 13; ++i)
            InputSetJoystickAxis(joystick, 15 + i, float(values[i]));
    }
}

void InstallSensorsAtStartUp(void*)
{
    PlayerShellCallbacks& shell = GetPlayerShellCallbacks();
    if (shell.startMotionSensors == nullptr)
        shell.startMotionSensors = &StartMotionUpdates;
    if (shell.updateMotionSensors == nullptr)
        shell.updateMotionSensors = &PollMotionSensors;
    TouchInputShell& touches = GetTouchInputShell();
    if (touches.pollGameControllers == nullptr)
        touches.pollGameControllers = &PollGameControllers;
}

void UninstallSensors(void*)
{
    PlayerShellCallbacks& shell = GetPlayerShellCallbacks();
    if (shell.startMotionSensors == &StartMotionUpdates)
        shell.startMotionSensors = nullptr;
    if (shell.updateMotionSensors == &PollMotionSensors)
        shell.updateMotionSensors = nullptr;
    if (GetTouchInputShell().pollGameControllers == &PollGameControllers)
        GetTouchInputShell().pollGameControllers = nullptr;
}

InitCleanupRegistrar gSensorsRegistrar(&InstallSensorsAtStartUp, &UninstallSensors);
} // namespace

void ApplySensorOrientation(int orientation, float& x, float& y)
{
    const float ox = x, oy = y;
    switch (orientation)
    {
    case 2: x = -ox, y = -oy; break;
    case 3: x = -oy, y = ox; break;
    case 4: x = oy, y = -ox; break;
    default: break;
    }
}

float CorrectHeading(int orientation, float heading)
{
    static const float kOffsets[5] = {0, 0, -180, -270, -90};
    if (!SensorsFollowContentOrientation || orientation < 2 || orientation > 4)
        return heading;
    return std::fmod(heading + 360.0f + kOffsets[orientation], 360.0f);
}

void StartMotionUpdates()
{
    gContentOrientation = CurrentOrientation();
    bool created = false;
    if (gSensorQueue == nullptr)
        gSensorQueue = new NSOperationQueue();
    if (gMotionManager == nullptr)
    {
        gMotionManager = new CMMotionManager();
        created = true;
    }
    if (GyroscopeEnabled)
    {
        if (gMotionManager->isGyroAvailable())
        {
            gMotionManager->startGyroUpdates();
            gMotionManager->gyroUpdateInterval = GyroscopeUpdateInterval;
        }
        if (gMotionManager->isDeviceMotionAvailable())
        {
            gMotionManager->startDeviceMotionUpdates();
            gMotionManager->deviceMotionUpdateInterval = GyroscopeUpdateInterval;
        }
    }
    if (!created || !gMotionManager->isAccelerometerAvailable())
        return;
    const int frequency = GetAccelerometerFrequency();
    if (frequency <= 0)
        return;
    gMotionManager->startAccelerometerUpdatesToQueue(gSensorQueue, &OnAccelerometerSample);
    gMotionManager->accelerometerUpdateInterval = 1.0 / frequency;
}

void StopMotionUpdates()
{
    if (gMotionManager != nullptr)
    {
        gMotionManager->stopGyroUpdates();
        gMotionManager->stopDeviceMotionUpdates();
        gMotionManager->stopAccelerometerUpdates();
    }
    // The queue finishes the samples already handed to it before it goes.
    delete gSensorQueue;
    gSensorQueue = nullptr;
    delete gMotionManager;
    gMotionManager = nullptr;
}

void PollMotionSensors()
{
    const int orientation = CurrentOrientation();
    // Nothing else is published with it (the handler loads it relaxed), so no fence each frame.
    gContentOrientation.store(orientation, std::memory_order_relaxed);
    std::shared_ptr<const CMGyroData> gyro = gMotionManager != nullptr ? gMotionManager->gyroData() : nullptr;
    std::shared_ptr<const CMDeviceMotion> motion = gMotionManager != nullptr ? gMotionManager->deviceMotion() : nullptr;
    const CMGyroData& gyroData = gyro ? *gyro : kNoGyroData;
    const CMDeviceMotion& motionData = motion ? *motion : kNoDeviceMotion;

    auto push = [](void (*set)(float, float, float), double dx, double dy, double dz) {
        float x = float(dx), y = float(dy);
        Turn(x, y);
        set(x, y, float(dz));
    };
    push(&InputSetGyroRotationRate, gyroData.rotationRate.x, gyroData.rotationRate.y, gyroData.rotationRate.z);
    push(&InputSetMotionRotationRate, motionData.rotationRate.x, motionData.rotationRate.y, motionData.rotationRate.z);
    push(&InputSetUserAcceleration, motionData.userAcceleration.x, motionData.userAcceleration.y,
         motionData.userAcceleration.z);
    push(&InputSetGravity, motionData.gravity.x, motionData.gravity.y, motionData.gravity.z);

    float x = float(motionData.attitude.x), y = float(motionData.attitude.y);
    float z = float(motionData.attitude.z), w = float(motionData.attitude.w);
    if (SensorsFollowContentOrientation && orientation >= 2 && orientation <= 4)
    {
        const float* c = kCorrections[orientation];
        const float cx = c[0], cy = c[1], cz = c[2], cw = c[3];
        const float nx = w * cx + x * cw + y * cz - z * cy;
        const float ny = w * cy + y * cw + z * cx - x * cz;
        const float nz = w * cz + z * cw + x * cy - y * cx;
        const float nw = w * cw - x * cx - y * cy - z * cz;
        x = nx, y = ny, z = nz, w = nw;
    }
    InputSetAttitude(x, y, z, w);
}

void PollGameControllers()
{
    if (!gControllers.initialised)
        InitGameControllerSupport();
    for (AggregatedButton& button : gControllers.buttons)
        button.pressed = false;
    if (gControllers.available)
    {
        std::vector<GCController*> all = GCController::controllers();
        for (size_t i = 0; i < all.size(); ++i)
        {
            GCController& controller = *all[i];
            const int joystick = int(i) + 1;
            if (!controller.controllerPausedHandler)
                controller.controllerPausedHandler = &OnControllerPaused;
            ReportController(joystick, controller);
            bool paused = false;
            if (i < kPausedFlagCount)
            {
                paused = gControllers.paused[i];
                gControllers.paused[i] = false;
            }
            ReportAggregatedJoystickButton(joystick, 0, paused);
        }
    }
    InputSetKeyStates(gControllers.buttons, BTN_COUNT);
}

LocationServiceRecord& GetLocationService()
{
    return gLocationService;
}

void LocationServiceDelegate::didUpdateLocations(CLLocationManager*, const std::vector<CLLocation>& locations)
{
    gLocationService.locationStatus = kLocationRunning;
    if (locations.empty())
        return;
    const CLLocation& last = locations.back();
    SetLastLocation(last.timestamp, float(last.latitude), float(last.longitude), float(last.altitude),
                    float(last.horizontalAccuracy), float(last.verticalAccuracy));
}

void LocationServiceDelegate::didUpdateHeading(CLLocationManager*, const CLHeading& heading)
{
    gLocationService.headingStatus = kLocationRunning;
    const int orientation = CurrentOrientation();
    float x = float(heading.x), y = float(heading.y);
    if (SensorsFollowContentOrientation)
        ApplySensorOrientation(orientation, x, y);
    SetLastHeading(CorrectHeading(orientation, float(heading.magneticHeading)),
                   CorrectHeading(orientation, float(heading.trueHeading)), x, y, float(heading.z), heading.timestamp);
}

void LocationServiceDelegate::didFailWithError(CLLocationManager*, const uikit::NSError&)
{
    gLocationService.locationStatus = kLocationFailed;
    gLocationService.headingStatus = kLocationFailed;
}

void StartLocationService()
{
    if (gLocationService.manager == nullptr)
    {
        gLocationService.manager = new CLLocationManager();
        gLocationService.delegate = &gLocationDelegate;
        gLocationService.manager->delegate = &gLocationDelegate;
    }
    gLocationService.manager->desiredAccuracy = gLocationService.desiredAccuracy;
    gLocationService.manager->distanceFilter = gLocationService.distanceFilter;
    gLocationService.manager->startUpdatingLocation();
    gLocationService.manager->startUpdatingHeading();
}

void StopLocationService()
{
    if (gLocationService.manager == nullptr)
        return;
    gLocationService.manager->stopUpdatingLocation();
    gLocationService.manager->stopUpdatingHeading();
    delete gLocationService.manager;
    gLocationService.manager = nullptr;
    gLocationService.delegate = nullptr;
    gLocationService.locationStatus = gLocationService.headingStatus = kLocationStopped;
}

void ResetSensorsForTests()
{
    StopMotionUpdates();
    StopLocationService();
    gControllers = ControllerState();
    gLocationService = LocationServiceRecord();
    GyroscopeEnabled = false;
    GyroscopeUpdateInterval = 0;
    SensorsFollowContentOrientation = true;
    SensorContentOrientation = &StatusBarOrientation;
}
