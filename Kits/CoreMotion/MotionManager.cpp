#include "Kits/CoreMotion/MotionManager.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace coremotion
{
namespace
{
struct AccelerometerClient
{
    CMMotionManager* manager;
    NSOperationQueue* queue;
    std::shared_ptr<CMAccelerometerHandler> handler;
};

struct Sensors
{
    std::mutex lock;
    bool accelerometer = true, gyroscope = true, deviceMotion = true;
    std::shared_ptr<const CMGyroData> gyro;
    std::shared_ptr<const CMDeviceMotion> motion;
    std::vector<AccelerometerClient> clients;
    int managers = 0;
};

Sensors& Hardware()
{
    static Sensors sensors;
    return sensors;
}

void Deliver(const std::shared_ptr<const CMAccelerometerData>& sample)
{
    Sensors& s = Hardware();
    std::lock_guard<std::mutex> guard(s.lock);
    for (const AccelerometerClient& client : s.clients)
    {
        std::shared_ptr<CMAccelerometerHandler> handler = client.handler;
        client.queue->addOperation([handler, sample] { (*handler)(sample.get()); });
    }
}
} // namespace

CMMotionManager::CMMotionManager()
{
    std::lock_guard<std::mutex> guard(Hardware().lock);
    ++Hardware().managers;
}

CMMotionManager::~CMMotionManager()
{
    stopAccelerometerUpdates();
    std::lock_guard<std::mutex> guard(Hardware().lock);
    --Hardware().managers;
}

bool CMMotionManager::isAccelerometerAvailable() const
{
    std::lock_guard<std::mutex> guard(Hardware().lock);
    return Hardware().accelerometer;
}

bool CMMotionManager::isGyroAvailable() const
{
    std::lock_guard<std::mutex> guard(Hardware().lock);
    return Hardware().gyroscope;
}

bool CMMotionManager::isDeviceMotionAvailable() const
{
    std::lock_guard<std::mutex> guard(Hardware().lock);
    return Hardware().deviceMotion;
}

void CMMotionManager::startAccelerometerUpdatesToQueue(NSOperationQueue* queue, CMAccelerometerHandler handler)
{
    if (queue == nullptr || !handler || !isAccelerometerAvailable())
        return;
    stopAccelerometerUpdates();
    std::lock_guard<std::mutex> guard(Hardware().lock);
    Hardware().clients.push_back({this, queue, std::make_shared<CMAccelerometerHandler>(std::move(handler))});
}

void CMMotionManager::stopAccelerometerUpdates()
{
    std::lock_guard<std::mutex> guard(Hardware().lock);
    auto& clients = Hardware().clients;
    clients.erase(std::remove_if(clients.begin(), clients.end(),
                                 [this](const AccelerometerClient& c) { return c.manager == this; }),
                  clients.end());
}

bool CMMotionManager::isAccelerometerActive() const
{
    std::lock_guard<std::mutex> guard(Hardware().lock);
    const auto& clients = Hardware().clients;
    return std::any_of(clients.begin(), clients.end(), [this](const AccelerometerClient& c) { return c.manager == this; });
}

void CMMotionManager::startGyroUpdates()
{
    m_GyroActive = isGyroAvailable();
}

void CMMotionManager::stopGyroUpdates()
{
    m_GyroActive = false;
}

bool CMMotionManager::isGyroActive() const
{
    return m_GyroActive;
}

std::shared_ptr<const CMGyroData> CMMotionManager::gyroData() const
{
    if (!m_GyroActive)
        return nullptr;
    std::lock_guard<std::mutex> guard(Hardware().lock);
    return Hardware().gyro;
}

void CMMotionManager::startDeviceMotionUpdates()
{
    m_MotionActive = isDeviceMotionAvailable();
}

void CMMotionManager::stopDeviceMotionUpdates()
{
    m_MotionActive = false;
}

bool CMMotionManager::isDeviceMotionActive() const
{
    return m_MotionActive;
}

std::shared_ptr<const CMDeviceMotion> CMMotionManager::deviceMotion() const
{
    if (!m_MotionActive)
        return nullptr;
    std::lock_guard<std::mutex> guard(Hardware().lock);
    return Hardware().motion;
}

void SensorHardware::SetAvailability(bool accelerometer, bool gyroscope, bool deviceMotion)
{
    std::lock_guard<std::mutex> guard(Hardware().lock);
    Hardware().accelerometer = accelerometer;
    Hardware().gyroscope = gyroscope;
    Hardware().deviceMotion = deviceMotion;
}

void SensorHardware::DeliverAccelerometer(const CMAccelerometerData& sample)
{
    Deliver(std::make_shared<const CMAccelerometerData>(sample));
}

void SensorHardware::DeliverMissingAccelerometerSample()
{
    Deliver(nullptr);
}

void SensorHardware::SetGyro(const CMGyroData& data)
{
    std::lock_guard<std::mutex> guard(Hardware().lock);
    Hardware().gyro = std::make_shared<const CMGyroData>(data);
}

void SensorHardware::SetDeviceMotion(const CMDeviceMotion& motion)
{
    std::lock_guard<std::mutex> guard(Hardware().lock);
    Hardware().motion = std::make_shared<const CMDeviceMotion>(motion);
}

void SensorHardware::Reset()
{
    std::lock_guard<std::mutex> guard(Hardware().lock);
    Sensors& s = Hardware();
    s.accelerometer = s.gyroscope = s.deviceMotion = true;
    s.gyro.reset();
    s.motion.reset();
}

int SensorHardware::ManagerCount()
{
    std::lock_guard<std::mutex> guard(Hardware().lock);
    return Hardware().managers;
}
} // namespace coremotion
