#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "Classes/Tovra/Sensors.h"
#include "EngineShell/AccelerometerInput.h"
#include "EngineShell/ControllerInput.h"
#include "EngineShell/MotionInput.h"
#include "EngineShell/TouchTable.h"
#include "Kits/CoreMotion/GameController.h"
#include "Kits/CoreMotion/MotionManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/Settings/PlayerSettings.h"

using namespace coremotion;

namespace
{
int gSensorTestOrientation = 1;
int SensorTestOrientation()
{
    return gSensorTestOrientation;
}

// An input manager and player settings in their slots, sensors stopped, no controllers.
class SensorsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Input = NewObjectWithLabel<InputManager>(kMemBaseObject, kMemBaseObject);
        m_Input->Reset();
        m_Settings = NewObjectWithLabel<PlayerSettings>(kMemBaseObject, kMemBaseObject);
        SetGlobalManagerSlot(kInputManager, m_Input);
        SetGlobalManagerSlot(kPlayerSettings, m_Settings);
        ResetSensorsForTests();
        SensorHardware::Reset();
        GCController::DisconnectAll();
        SetGameControllerFrameworkPresent(true);
        ResetMotionValues();
        gSensorTestOrientation = 1;
        SensorContentOrientation = &SensorTestOrientation;
        ResetInputForGraphics();
    }
    void TearDown() override
    {
        ResetSensorsForTests();
        GCController::DisconnectAll();
        SensorHardware::Reset();
        CleanupInput();
        SetGlobalManagerSlot(kInputManager, nullptr);
        SetGlobalManagerSlot(kPlayerSettings, nullptr);
        DeleteObjectWithLabel(m_Input, kMemBaseObject);
        DeleteObjectWithLabel(m_Settings, kMemBaseObject);
    }
    bool Key(const std::string& name) const { return m_Input->GetKey(InputKeyCodeForName(name)); }
    float Axis(int joystick, int axis) const { return m_Input->GetJoystickPosition(joystick, axis); }
    // One frame of the input manager: polls, then ends the frame's transitions.
    void Poll()
    {
        PollGameControllers();
    }

    InputManager* m_Input = nullptr;
    PlayerSettings* m_Settings = nullptr;
};

// The Hamilton product a * b.
CMQuaternion Multiply(const CMQuaternion& a, const CMQuaternion& b)
{
    return {a.w * b.x + b.w * a.x + (a.y * b.z - a.z * b.y), a.w * b.y + b.w * a.y + (a.z * b.x - a.x * b.z),
            a.w * b.z + b.w * a.z + (a.x * b.y - a.y * b.x), a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z)};
}
} // namespace

TEST_F(SensorsTest, MotionAxesFollowTheContentOrientation)
{
    struct Case
    {
        int orientation;
        float x, y;
    };
    // Raw (1, 0) as each orientation turns it; a device without gyroscope reads zeros.
    const Case cases[] = {{1, 1, 0}, {2, -1, 0}, {3, 0, 1}, {4, 0, -1}, {0, 1, 0}};
    GyroscopeEnabled = true;
    GyroscopeUpdateInterval = 0.02f;
    StartMotionUpdates();
    CMGyroData gyro;
    gyro.rotationRate = {1, 0, 7};
    SensorHardware::SetGyro(gyro);
    CMDeviceMotion motion;
    motion.rotationRate = {1, 0, 2};
    motion.gravity = {1, 0, -1};
    motion.userAcceleration = {1, 0, 3};
    SensorHardware::SetDeviceMotion(motion);
    for (const Case& c : cases)
    {
        gSensorTestOrientation = c.orientation;
        PollMotionSensors();
        const MotionValues& v = GetMotionValues();
        SCOPED_TRACE(c.orientation);
        for (const Vector3Value* value : {&v.rotationRate, &v.rotationRateUnbiased, &v.gravity, &v.userAcceleration})
        {
            EXPECT_FLOAT_EQ(value->x, c.x);
            EXPECT_FLOAT_EQ(value->y, c.y);
        }
        EXPECT_FLOAT_EQ(v.rotationRate.z, 7);
        EXPECT_FLOAT_EQ(v.gravity.z, -1);
    }
    // Not following the orientation leaves the axes.
    SensorsFollowContentOrientation = false;
    gSensorTestOrientation = 3;
    PollMotionSensors();
    EXPECT_FLOAT_EQ(GetMotionValues().gravity.x, 1);
}

TEST_F(SensorsTest, AttitudeIsTurnedByTheOrientationCorrection)
{
    const CMQuaternion corrections[5] = {
        {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, 0.70710677, -0.70710677}, {0, 0, -0.70710677, -0.70710677}};
    const CMQuaternion q = {0.1, 0.2, 0.3, std::sqrt(1 - 0.14)};
    GyroscopeEnabled = true;
    StartMotionUpdates();
    CMDeviceMotion motion;
    motion.attitude = q;
    SensorHardware::SetDeviceMotion(motion);
    for (int orientation = 1; orientation <= 4; ++orientation)
    {
        gSensorTestOrientation = orientation;
        PollMotionSensors();
        const CMQuaternion expected = Multiply(q, corrections[orientation]);
        const QuaternionValue& a = GetMotionValues().attitude;
        SCOPED_TRACE(orientation);
        EXPECT_NEAR(a.x, expected.x, 1e-6);
        EXPECT_NEAR(a.y, expected.y, 1e-6);
        EXPECT_NEAR(a.z, expected.z, 1e-6);
        EXPECT_NEAR(a.w, expected.w, 1e-6);
    }
    // Without device motion: the identity attitude and zeros.
    StopMotionUpdates();
    GyroscopeEnabled = false;
    StartMotionUpdates();
    gSensorTestOrientation = 1;
    PollMotionSensors();
    EXPECT_FLOAT_EQ(GetMotionValues().attitude.w, 1);
    EXPECT_FLOAT_EQ(GetMotionValues().gravity.x, 0);
}

TEST_F(SensorsTest, HeadingIsCorrectedForTheOrientation)
{
    struct Case
    {
        int orientation;
        float heading, rawX, rawY;
    };
    // Magnetic heading 10, raw field (1, 0).
    const Case cases[] = {{1, 10, 1, 0}, {2, 190, -1, 0}, {3, 100, 0, 1}, {4, 280, 0, -1}};
    StartLocationService();
    for (const Case& c : cases)
    {
        gSensorTestOrientation = c.orientation;
        CLHeading heading;
        heading.magneticHeading = 10;
        heading.trueHeading = 350;
        heading.x = 1;
        heading.timestamp = 1.5e9;
        GetLocationService().manager->DeliverHeading(heading);
        SCOPED_TRACE(c.orientation);
        EXPECT_FLOAT_EQ(GetLastHeading().magneticHeading, c.heading);
        EXPECT_FLOAT_EQ(GetLastHeading().trueHeading, std::fmod(c.heading + 340, 360.0f));
        EXPECT_FLOAT_EQ(GetLastHeading().rawX, c.rawX);
        EXPECT_FLOAT_EQ(GetLastHeading().rawY, c.rawY);
    }
    EXPECT_EQ(GetLocationService().headingStatus, kLocationRunning);

    CLLocation where{1.6e9, 52.5, 13.4, 34, 5, 8};
    GetLocationService().manager->DeliverLocations({CLLocation{}, where});
    EXPECT_EQ(GetLocationService().locationStatus, kLocationRunning);
    EXPECT_DOUBLE_EQ(GetLastLocation().timestamp, 1.6e9);
    EXPECT_FLOAT_EQ(GetLastLocation().latitude, 52.5f);
    EXPECT_FLOAT_EQ(GetLastLocation().verticalAccuracy, 8);

    GetLocationService().manager->Fail(uikit::NSError("denied"));
    EXPECT_EQ(GetLocationService().locationStatus, kLocationFailed);
    EXPECT_EQ(GetLocationService().headingStatus, kLocationFailed);
    EXPECT_FALSE(GetLocationService().delegate->shouldDisplayHeadingCalibration(nullptr));
}

TEST_F(SensorsTest, AccelerometerStartsOnlyWithAFrequency)
{
    m_Settings->accelerometerFrequency = 0;
    StartMotionUpdates();
    SensorHardware::DeliverAccelerometer(CMAccelerometerData{{1, 0, 0}, 1.0});
    StopMotionUpdates();
    EXPECT_EQ(GetAccelerationEventCount(), 0u);
    EXPECT_EQ(SensorHardware::ManagerCount(), 0);

    // The device has none: nothing starts either.
    SensorHardware::SetAvailability(false, true, true);
    m_Settings->accelerometerFrequency = 60;
    StartMotionUpdates();
    SensorHardware::DeliverAccelerometer(CMAccelerometerData{{1, 0, 0}, 1.0});
    StopMotionUpdates();
    EXPECT_EQ(GetAccelerationEventCount(), 0u);
}

TEST(SensorsConcurrency, AccelerometerSamplesArriveTurnedFromTheQueueThread)
{
    PlayerSettings* settings = NewObjectWithLabel<PlayerSettings>(kMemBaseObject, kMemBaseObject);
    settings->accelerometerFrequency = 60;
    SetGlobalManagerSlot(kPlayerSettings, settings);
    ResetSensorsForTests();
    SensorHardware::Reset();
    ResetInputForGraphics();
    gSensorTestOrientation = 3;
    SensorContentOrientation = &SensorTestOrientation;
    StartMotionUpdates();

    for (int i = 0; i < 50; ++i)
        SensorHardware::DeliverAccelerometer(CMAccelerometerData{{1, 0, 0.5}, 1.0 + i / 60.0});
    SensorHardware::DeliverMissingAccelerometerSample();
    // Stopping lets the queue finish what it was handed.
    std::thread reader([] {
        for (int i = 0; i < 100; ++i)
            (void)GetAccelerationEvents();
    });
    StopMotionUpdates();
    reader.join();

    std::vector<AccelerationEvent> events = GetAccelerationEvents();
    ASSERT_EQ(events.size(), 51u);
    EXPECT_FLOAT_EQ(events[0].x, 0);
    EXPECT_FLOAT_EQ(events[0].y, 1);
    EXPECT_FLOAT_EQ(events[0].z, 0.5f);
    EXPECT_FLOAT_EQ(events[0].deltaTime, 0);
    EXPECT_NEAR(events[1].deltaTime, 1 / 60.0, 1e-6);
    // The missing sample reads as zeros.
    EXPECT_FLOAT_EQ(events[50].y, 0);

    CleanupInput();
    ResetSensorsForTests();
    SetGlobalManagerSlot(kPlayerSettings, nullptr);
    DeleteObjectWithLabel(settings, kMemBaseObject);
}

TEST_F(SensorsTest, BothControllerProfilesMapToJoystickAxesAndButtons)
{
    GCController* extended = GCController::Connect(GCController::Extended);
    GCController* standard = GCController::Connect(GCController::Standard);
    GCExtendedGamepad& e = *extended->extendedGamepad();
    e.leftThumbstick.xAxis.value = 0.25f;
    e.leftThumbstick.yAxis.value = 0.5f;
    e.rightThumbstick.xAxis.value = -0.75f;
    e.rightThumbstick.yAxis.value = -1;
    e.leftTrigger.Set(1);
    e.rightTrigger.Set(0.5f);
    e.buttonY.Set(1);
    e.dpad.left.Set(1);
    GCGamepad& s = *standard->gamepad();
    s.dpad.xAxis.value = -1;
    s.dpad.yAxis.value = 1;
    s.rightShoulder.Set(1);
    s.buttonX.Set(1);
    Poll();

    struct AxisCase
    {
        int joystick, axis;
        float value;
    };
    const AxisCase axes[] = {
        {1, 0, 0.25f}, {1, 1, -0.5f}, {1, 2, -0.75f}, {1, 3, 1},
        // Buttons read 1 only at full press.
        {1, 10, 1}, {1, 11, 0}, {1, 12, 1}, {1, 7, 1}, {1, 14, 0},
        {2, 0, -1}, {2, 1, -1}, {2, 9, 1}, {2, 15, 1}, {2, 10, 0},
    };
    for (const AxisCase& c : axes)
        EXPECT_FLOAT_EQ(Axis(c.joystick, c.axis), c.value) << c.joystick << " " << c.axis;

    struct KeyCase
    {
        const char* name;
        bool pressed;
    };
    const KeyCase keys[] = {
        {"joystick 1 button 10", true}, {"joystick 1 button 11", true}, {"joystick 1 button 12", true},
        {"joystick 1 button 7", true},  {"joystick 1 button 14", false}, {"joystick 2 button 9", true},
        {"joystick 2 button 15", true}, {"joystick 2 button 10", false}, {"joystick button 12", true},
        {"joystick button 9", true},    {"joystick button 0", false},    {"joystick button 4", false},
    };
    for (const KeyCase& c : keys)
        EXPECT_EQ(Key(c.name), c.pressed) << c.name;

    // Controller motion fills axes 15 to 27 without turning.
    extended->motion = GCMotion{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {0.1, 0.2, 0.3, 0.9}};
    gSensorTestOrientation = 3;
    Poll();
    for (int axis = 15; axis <= 23; ++axis)
        EXPECT_FLOAT_EQ(Axis(1, axis), float(axis - 14));
    EXPECT_FLOAT_EQ(Axis(1, 27), 0.9f);
}

TEST_F(SensorsTest, AggregatedButtonsPauseAndAFifthController)
{
    std::vector<GCController*> pads;
    for (int i = 0; i < 5; ++i)
        pads.push_back(GCController::Connect(GCController::Extended));
    pads[1]->extendedGamepad()->buttonA.Set(1);
    Poll();
    EXPECT_TRUE(Key("joystick 2 button 14"));
    EXPECT_FALSE(Key("joystick 1 button 14"));
    EXPECT_TRUE(Key("joystick button 14"));
    pads[1]->extendedGamepad()->buttonA.Set(0);
    Poll();
    EXPECT_FALSE(Key("joystick button 14"));

    // Every controller got the shared pause handler; a press reads for exactly one poll.
    pads[0]->PressPause();
    Poll();
    EXPECT_TRUE(Key("joystick 1 button 0"));
    EXPECT_TRUE(Key("joystick button 0"));
    Poll();
    EXPECT_FALSE(Key("joystick 1 button 0"));
    EXPECT_FALSE(Key("joystick button 0"));

    // The fifth is reported, but its pause always reads released.
    pads[4]->extendedGamepad()->leftThumbstick.xAxis.value = 0.5f;
    pads[4]->PressPause();
    Poll();
    EXPECT_FLOAT_EQ(Axis(5, 0), 0.5f);
    EXPECT_FALSE(Key("joystick 5 button 0"));
    EXPECT_FALSE(Key("joystick button 0"));
}

TEST_F(SensorsTest, WithoutTheControllerFrameworkTheAggregatedKeysReadReleased)
{
    SetGameControllerFrameworkPresent(false);
    GCController::Connect(GCController::Extended)->extendedGamepad()->buttonA.Set(1);
    m_Input->SetKeyState(InputKeyCodeForName("joystick button 14"), true);
    Poll();
    EXPECT_FALSE(Key("joystick button 14"));
    EXPECT_FALSE(Key("joystick 1 button 14"));
}
