#pragma once
#include <functional>
#include <memory>

#include "Kits/CoreMotion/OperationQueue.h"

// The motion manager over simulated sensors. The device's sensors (SensorHardware) say which
// exist and carry the values a test or a script gives them: accelerometer samples go to every
// started manager's handler on its queue; gyroscope and device-motion values are read by polling.
namespace coremotion
{
struct CMAcceleration
{
    double x = 0, y = 0, z = 0;
};
struct CMRotationRate
{
    double x = 0, y = 0, z = 0;
};
struct CMQuaternion
{
    double x = 0, y = 0, z = 0, w = 1;
};
struct CMAccelerometerData
{
    CMAcceleration acceleration;
    double timestamp = 0;
};
struct CMGyroData
{
    CMRotationRate rotationRate;
    double timestamp = 0;
};
struct CMDeviceMotion
{
    CMRotationRate rotationRate;
    CMAcceleration gravity;
    CMAcceleration userAcceleration;
    CMQuaternion attitude;
    double timestamp = 0;
};

// A null sample stands for one the system failed to read.
using CMAccelerometerHandler = std::function<void(const CMAccelerometerData* sample)>;

class CMMotionManager
{
public:
    CMMotionManager();
    ~CMMotionManager();
    CMMotionManager(const CMMotionManager&) = delete;
    CMMotionManager& operator=(const CMMotionManager&) = delete;

    bool isAccelerometerAvailable() const;
    bool isGyroAvailable() const;
    bool isDeviceMotionAvailable() const;

    double accelerometerUpdateInterval = 0.01;
    double gyroUpdateInterval = 0.01;
    double deviceMotionUpdateInterval = 0.01;

    // The queue is not owned and must outlive the updates.
    void startAccelerometerUpdatesToQueue(NSOperationQueue* queue, CMAccelerometerHandler handler);
    void stopAccelerometerUpdates();
    bool isAccelerometerActive() const;

    void startGyroUpdates();
    void stopGyroUpdates();
    bool isGyroActive() const;
    // The latest reading; null before the first or while stopped.
    std::shared_ptr<const CMGyroData> gyroData() const;

    void startDeviceMotionUpdates();
    void stopDeviceMotionUpdates();
    bool isDeviceMotionActive() const;
    std::shared_ptr<const CMDeviceMotion> deviceMotion() const;

private:
    friend struct SensorHardware;
    bool m_GyroActive = false;
    bool m_MotionActive = false;
};

// The simulated device sensors. Any thread.
struct SensorHardware
{
    static void SetAvailability(bool accelerometer, bool gyroscope, bool deviceMotion);
    // Hands the sample to every manager whose accelerometer updates run, on its queue.
    static void DeliverAccelerometer(const CMAccelerometerData& sample);
    static void DeliverMissingAccelerometerSample();
    static void SetGyro(const CMGyroData& data);
    static void SetDeviceMotion(const CMDeviceMotion& motion);
    // Every sensor available, no readings (tests).
    static void Reset();
    // Managers that currently exist (tests).
    static int ManagerCount();
};
} // namespace coremotion
