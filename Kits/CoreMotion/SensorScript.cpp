#include "Kits/CoreMotion/SensorScript.h"

#include <cmath>
#include <map>
#include <sstream>
#include <vector>

#include "Kits/CoreMotion/GameController.h"
#include "Kits/CoreMotion/LocationManager.h"
#include "Kits/CoreMotion/MotionManager.h"
#include "Kits/UIKit/RunLoop.h"
#include "Kits/UIKit/SystemLog.h"

namespace coremotion
{
namespace
{
bool ReadValues(std::istream& in, double* values, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (!(in >> values[i]) || !std::isfinite(values[i]))
            return false;
    return true;
}

GCControllerButtonInput* Button(GCController& controller, const std::string& name)
{
    GCGamepad* pad = controller.extendedGamepad() != nullptr ? controller.extendedGamepad() : controller.gamepad();
    GCExtendedGamepad* extended = controller.extendedGamepad();
    static const std::map<std::string, GCControllerButtonInput GCGamepad::*> kPad = {
        {"a", &GCGamepad::buttonA}, {"b", &GCGamepad::buttonB},
        {"x", &GCGamepad::buttonX}, {"y", &GCGamepad::buttonY},
        {"l1", &GCGamepad::leftShoulder}, {"r1", &GCGamepad::rightShoulder}};
    auto found = kPad.find(name);
    if (found != kPad.end())
        return &(pad->*(found->second));
    if (name == "up")
        return &pad->dpad.up;
    if (name == "down")
        return &pad->dpad.down;
    if (name == "left")
        return &pad->dpad.left;
    if (name == "right")
        return &pad->dpad.right;
    if (extended != nullptr && name == "l2")
        return &extended->leftTrigger;
    if (extended != nullptr && name == "r2")
        return &extended->rightTrigger;
    return nullptr;
}

GCControllerDirectionPad* Stick(GCController& controller, const std::string& name)
{
    GCExtendedGamepad* extended = controller.extendedGamepad();
    if (name == "dpad")
        return extended != nullptr ? &extended->dpad : &controller.gamepad()->dpad;
    if (extended != nullptr && name == "left")
        return &extended->leftThumbstick;
    if (extended != nullptr && name == "right")
        return &extended->rightThumbstick;
    return nullptr;
}

bool ApplyControllerEvent(std::istream& in)
{
    size_t number = 0;
    std::string what;
    if (!(in >> number >> what))
        return false;
    std::vector<GCController*> all = GCController::controllers();
    if (number == 0 || number > all.size())
        return false;
    GCController& controller = *all[number - 1];
    if (what == "pause")
    {
        controller.PressPause();
        return true;
    }
    std::string name;
    if (!(in >> name))
        return false;
    if (what == "button")
    {
        double value;
        GCControllerButtonInput* button = Button(controller, name);
        if (button == nullptr || !ReadValues(in, &value, 1) || value < 0 || value > 1)
            return false;
        button->Set(float(value));
        return true;
    }
    if (what == "stick")
    {
        double xy[2];
        GCControllerDirectionPad* stick = Stick(controller, name);
        if (stick == nullptr || !ReadValues(in, xy, 2))
            return false;
        stick->xAxis.value = float(xy[0]);
        stick->yAxis.value = float(xy[1]);
        return true;
    }
    return false;
}

bool Apply(const std::string& line)
{
    std::istringstream in(line);
    std::string event;
    in >> event;
    double v[13];
    if (event == "accelerometer")
    {
        if (!ReadValues(in, v, 3))
            return false;
        CMAccelerometerData sample;
        sample.acceleration = {v[0], v[1], v[2]};
        sample.timestamp = uikit::NSRunLoop::mainRunLoop().Now();
        SensorHardware::DeliverAccelerometer(sample);
    }
    else if (event == "gyro")
    {
        if (!ReadValues(in, v, 3))
            return false;
        CMGyroData data;
        data.rotationRate = {v[0], v[1], v[2]};
        data.timestamp = uikit::NSRunLoop::mainRunLoop().Now();
        SensorHardware::SetGyro(data);
    }
    else if (event == "motion")
    {
        if (!ReadValues(in, v, 13))
            return false;
        CMDeviceMotion motion;
        motion.rotationRate = {v[0], v[1], v[2]};
        motion.gravity = {v[3], v[4], v[5]};
        motion.userAcceleration = {v[6], v[7], v[8]};
        motion.attitude = {v[9], v[10], v[11], v[12]};
        motion.timestamp = uikit::NSRunLoop::mainRunLoop().Now();
        SensorHardware::SetDeviceMotion(motion);
    }
    else if (event == "controller-connect")
    {
        std::string profile;
        in >> profile;
        if (profile != "standard" && profile != "extended")
            return false;
        GCController::Connect(profile == "extended" ? GCController::Extended : GCController::Standard);
    }
    else if (event == "controller")
        return ApplyControllerEvent(in);
    else if (event == "location")
    {
        if (!ReadValues(in, v, 5))
            return false;
        CLLocation location{uikit::NSRunLoop::mainRunLoop().Now(), v[0], v[1], v[2], v[3], v[4]};
        for (CLLocationManager* manager : CLLocationManager::All())
            manager->DeliverLocations({location});
    }
    else if (event == "heading")
    {
        if (!ReadValues(in, v, 5))
            return false;
        CLHeading heading{v[0], v[1], 0, v[2], v[3], v[4], uikit::NSRunLoop::mainRunLoop().Now()};
        for (CLLocationManager* manager : CLLocationManager::All())
            manager->DeliverHeading(heading);
    }
    else
        return false;
    return true;
}
} // namespace

bool ApplySensorEvent(const std::string& line)
{
    if (Apply(line))
        return true;
    uikit::NSLog("bad sensor event: %s", line.c_str());
    return false;
}

bool ScheduleSensorScript(const std::string& text)
{
    return uikit::ScheduleTimedScript(text, [](const std::string& event) { ApplySensorEvent(event); }, "sensor");
}

bool ScheduleSensorScriptFile(const std::string& path)
{
    return uikit::ScheduleTimedScriptFile(path, [](const std::string& event) { ApplySensorEvent(event); }, "sensor");
}
} // namespace coremotion
