// Sensor scripts of arbitrary text: each line either applies or is refused with a log line, and
// a scheduled script runs on the main run loop without crashing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "Kits/CoreMotion/GameController.h"
#include "Kits/CoreMotion/LocationManager.h"
#include "Kits/CoreMotion/MotionManager.h"
#include "Kits/CoreMotion/SensorScript.h"
#include "Kits/UIKit/RunLoop.h"
#include "Kits/UIKit/SystemLog.h"

namespace
{
struct SilentLocationDelegate : coremotion::CLLocationManagerDelegate
{
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        uikit::SetSystemLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    coremotion::GCController::DisconnectAll();
    uikit::NSRunLoop::mainRunLoop().Reset(std::make_shared<uikit::VirtualClock>());
    coremotion::CLLocationManager location;
    SilentLocationDelegate delegate;
    location.delegate = &delegate;
    location.startUpdatingLocation();
    location.startUpdatingHeading();
    coremotion::CMMotionManager motion;
    motion.startGyroUpdates();
    motion.startDeviceMotionUpdates();

    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        coremotion::ApplySensorEvent(line);
    if (coremotion::ScheduleSensorScript(text))
        uikit::NSRunLoop::mainRunLoop().RunUntil(10);
    uikit::NSRunLoop::mainRunLoop().Reset(std::make_shared<uikit::VirtualClock>());
    coremotion::GCController::DisconnectAll();
    return 0;
}
