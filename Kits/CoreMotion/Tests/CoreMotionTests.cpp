#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "Kits/CoreMotion/GameController.h"
#include "Kits/CoreMotion/LocationManager.h"
#include "Kits/CoreMotion/MotionManager.h"
#include "Kits/CoreMotion/OperationQueue.h"
#include "Kits/CoreMotion/SensorScript.h"
#include "Kits/UIKit/RunLoop.h"
#include "Kits/UIKit/SystemLog.h"

using namespace coremotion;

namespace
{
struct RecordingLocationDelegate : CLLocationManagerDelegate
{
    std::vector<CLLocation> locations;
    std::vector<CLHeading> headings;
    int failures = 0;
    void didUpdateLocations(CLLocationManager*, const std::vector<CLLocation>& l) override
    {
        locations.insert(locations.end(), l.begin(), l.end());
    }
    void didUpdateHeading(CLLocationManager*, const CLHeading& h) override { headings.push_back(h); }
    void didFailWithError(CLLocationManager*, const uikit::NSError&) override { ++failures; }
};

class CoreMotionKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SensorHardware::Reset();
        GCController::DisconnectAll();
        SetGameControllerFrameworkPresent(true);
        uikit::NSRunLoop::mainRunLoop().Reset(std::make_shared<uikit::VirtualClock>());
        uikit::SetSystemLogSink([](const std::string&) {});
    }
    void TearDown() override
    {
        SensorHardware::Reset();
        GCController::DisconnectAll();
        uikit::SetSystemLogSink(nullptr);
    }
};
} // namespace

TEST(CoreMotionKitConcurrency, AccelerometerSamplesRunInOrderOnTheQueueThread)
{
    SensorHardware::Reset();
    NSOperationQueue queue;
    CMMotionManager manager;
    std::mutex lock;
    std::vector<double> seen;
    std::vector<std::thread::id> threads;
    manager.startAccelerometerUpdatesToQueue(&queue, [&](const CMAccelerometerData* sample) {
        std::lock_guard<std::mutex> guard(lock);
        seen.push_back(sample != nullptr ? sample->timestamp : -1);
        threads.push_back(std::this_thread::get_id());
    });
    EXPECT_TRUE(manager.isAccelerometerActive());
    std::thread producer([] {
        for (int i = 0; i < 100; ++i)
            SensorHardware::DeliverAccelerometer(CMAccelerometerData{{0, 0, 1}, double(i)});
    });
    producer.join();
    SensorHardware::DeliverMissingAccelerometerSample();
    queue.waitUntilAllOperationsAreFinished();
    manager.stopAccelerometerUpdates();
    SensorHardware::DeliverAccelerometer(CMAccelerometerData{{0, 0, 1}, 500});
    queue.waitUntilAllOperationsAreFinished();

    std::lock_guard<std::mutex> guard(lock);
    ASSERT_EQ(seen.size(), 101u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[i], double(i));
    EXPECT_EQ(seen[100], -1);
    for (std::thread::id id : threads)
        EXPECT_EQ(id, queue.ThreadId());
    EXPECT_NE(queue.ThreadId(), std::this_thread::get_id());
}

TEST_F(CoreMotionKitTest, AvailabilityDecidesWhatStarts)
{
    struct Case
    {
        bool accelerometer, gyroscope, motion;
    };
    const Case cases[] = {{true, true, true}, {false, false, false}, {true, false, true}, {false, true, false}};
    NSOperationQueue queue;
    for (const Case& c : cases)
    {
        SensorHardware::SetAvailability(c.accelerometer, c.gyroscope, c.motion);
        CMMotionManager manager;
        manager.startAccelerometerUpdatesToQueue(&queue, [](const CMAccelerometerData*) {});
        manager.startGyroUpdates();
        manager.startDeviceMotionUpdates();
        EXPECT_EQ(manager.isAccelerometerActive(), c.accelerometer);
        EXPECT_EQ(manager.isGyroActive(), c.gyroscope);
        EXPECT_EQ(manager.isDeviceMotionActive(), c.motion);
        SensorHardware::SetGyro(CMGyroData{{1, 2, 3}, 4});
        EXPECT_EQ(manager.gyroData() != nullptr, c.gyroscope);
        manager.stopGyroUpdates();
        EXPECT_EQ(manager.gyroData(), nullptr);
    }
    EXPECT_EQ(SensorHardware::ManagerCount(), 0);
}

TEST_F(CoreMotionKitTest, ControllersAndThePauseHandler)
{
    GCController* a = GCController::Connect(GCController::Extended);
    GCController* b = GCController::Connect(GCController::Standard);
    EXPECT_EQ(GCController::controllers(), (std::vector<GCController*>{a, b}));
    EXPECT_NE(a->extendedGamepad(), nullptr);
    EXPECT_EQ(a->gamepad(), nullptr);
    EXPECT_EQ(b->extendedGamepad(), nullptr);
    EXPECT_NE(b->gamepad(), nullptr);
    GCController* paused = nullptr;
    a->PressPause();
    a->controllerPausedHandler = [&](GCController* c) { paused = c; };
    a->PressPause();
    EXPECT_EQ(paused, a);
    GCController::Disconnect(a);
    EXPECT_EQ(GCController::controllers(), (std::vector<GCController*>{b}));

    EXPECT_TRUE(LoadGameControllerFramework("/System/Library/Frameworks/GameController.framework"));
    EXPECT_FALSE(LoadGameControllerFramework("/System/Library/Frameworks/Other.framework"));
    SetGameControllerFrameworkPresent(false);
    EXPECT_FALSE(LoadGameControllerFramework("/System/Library/Frameworks/GameController.framework"));
}

TEST_F(CoreMotionKitTest, LocationReachesTheDelegateOnlyWhileUpdating)
{
    CLLocationManager manager;
    RecordingLocationDelegate delegate;
    manager.delegate = &delegate;
    manager.DeliverLocations({CLLocation{1, 2, 3}});
    manager.Fail(uikit::NSError("off"));
    EXPECT_TRUE(delegate.locations.empty());
    EXPECT_EQ(delegate.failures, 0);
    manager.startUpdatingLocation();
    manager.DeliverLocations({CLLocation{1, 2, 3}});
    manager.DeliverHeading(CLHeading{});
    manager.Fail(uikit::NSError("off"));
    EXPECT_EQ(delegate.locations.size(), 1u);
    EXPECT_TRUE(delegate.headings.empty());
    EXPECT_EQ(delegate.failures, 1);
    EXPECT_EQ(CLLocationManager::All(), (std::vector<CLLocationManager*>{&manager}));
}

TEST_F(CoreMotionKitTest, ScriptLinesDriveSensorsControllersAndLocation)
{
    CLLocationManager manager;
    RecordingLocationDelegate delegate;
    manager.delegate = &delegate;
    manager.startUpdatingLocation();
    manager.startUpdatingHeading();
    CMMotionManager motion;
    motion.startGyroUpdates();
    motion.startDeviceMotionUpdates();

    struct Case
    {
        const char* line;
        bool valid;
    };
    const Case cases[] = {
        {"gyro 1 2 3", true},
        {"motion 1 2 3 0 -1 0 0.5 0 0 0 0 0 1", true},
        {"controller-connect extended", true},
        {"controller-connect standard", true},
        {"controller 1 button a 1", true},
        {"controller 1 button r2 0.5", true},
        {"controller 2 button r2 1", false}, // the standard profile has no triggers
        {"controller 1 stick left 0.25 -0.5", true},
        {"controller 2 stick dpad 1 0", true},
        {"controller 2 stick left 1 0", false},
        {"controller 3 button a 1", false},
        {"controller 0 pause", false},
        {"controller 1 pause", true},
        {"controller 1 button a 2", false},
        {"location 52.5 13.4 30 5 10", true},
        {"heading 10 12 1 2 3", true},
        {"gyro 1 nan 3", false},
        {"gyro 1 2", false},
        {"accelerometer", false},
        {"teleport 1 2 3", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplySensorEvent(c.line), c.valid) << c.line;

    ASSERT_NE(motion.gyroData(), nullptr);
    EXPECT_EQ(motion.gyroData()->rotationRate.y, 2);
    EXPECT_EQ(motion.deviceMotion()->gravity.y, -1);
    EXPECT_EQ(motion.deviceMotion()->attitude.w, 1);
    std::vector<GCController*> pads = GCController::controllers();
    ASSERT_EQ(pads.size(), 2u);
    EXPECT_TRUE(pads[0]->extendedGamepad()->buttonA.pressed);
    EXPECT_FLOAT_EQ(pads[0]->extendedGamepad()->rightTrigger.value, 0.5f);
    EXPECT_FLOAT_EQ(pads[0]->extendedGamepad()->leftThumbstick.yAxis.value, -0.5f);
    EXPECT_FLOAT_EQ(pads[1]->gamepad()->dpad.xAxis.value, 1);
    ASSERT_EQ(delegate.locations.size(), 1u);
    EXPECT_DOUBLE_EQ(delegate.locations[0].longitude, 13.4);
    ASSERT_EQ(delegate.headings.size(), 1u);
    EXPECT_DOUBLE_EQ(delegate.headings[0].z, 3);
}

TEST_F(CoreMotionKitTest, ScheduledScriptsRunOnTheMainRunLoop)
{
    CMMotionManager motion;
    motion.startGyroUpdates();
    EXPECT_FALSE(ScheduleSensorScript("0.5 gyro 1 1 1\nsoon gyro 2 2 2\n"));
    EXPECT_FALSE(ScheduleSensorScript("-1 gyro 1 1 1\n"));
    EXPECT_FALSE(ScheduleSensorScriptFile("/nonexistent/sensors.txt"));
    ASSERT_TRUE(ScheduleSensorScript("# sensors\n\n0.5 gyro 1 1 1\n1.5 gyro 2 2 2\n"));
    uikit::NSRunLoop::mainRunLoop().RunUntil(1.0);
    ASSERT_NE(motion.gyroData(), nullptr);
    EXPECT_EQ(motion.gyroData()->rotationRate.x, 1);
    EXPECT_DOUBLE_EQ(motion.gyroData()->timestamp, 0.5);
    uikit::NSRunLoop::mainRunLoop().RunUntil(2.0);
    EXPECT_EQ(motion.gyroData()->rotationRate.x, 2);
}
