#pragma once
#include <string>
#include <vector>

#include "Kits/UIKit/UILocalNotification.h"

// Location and heading: a manager reports what a test or a script delivers to its delegate while
// the matching updates run. Main thread.
namespace coremotion
{
constexpr double kCLLocationAccuracyKilometer = 1000;

struct CLLocation
{
    double timestamp = 0; // seconds since 1970
    double latitude = 0, longitude = 0, altitude = 0;
    double horizontalAccuracy = 0, verticalAccuracy = 0;
};

struct CLHeading
{
    double magneticHeading = 0, trueHeading = 0, headingAccuracy = 0;
    double x = 0, y = 0, z = 0; // raw geomagnetic values
    double timestamp = 0;       // seconds since 1970
};

class CLLocationManager;
class CLLocationManagerDelegate
{
public:
    virtual ~CLLocationManagerDelegate() = default;
    virtual void didUpdateLocations(CLLocationManager*, const std::vector<CLLocation>&) {}
    virtual void didUpdateHeading(CLLocationManager*, const CLHeading&) {}
    virtual bool shouldDisplayHeadingCalibration(CLLocationManager*) { return false; }
    virtual void didFailWithError(CLLocationManager*, const uikit::NSError&) {}
};

class CLLocationManager
{
public:
    CLLocationManager();
    ~CLLocationManager();
    CLLocationManager(const CLLocationManager&) = delete;
    CLLocationManager& operator=(const CLLocationManager&) = delete;
    // Every manager that exists, in creation order (what a sensor script reports to).
    static std::vector<CLLocationManager*> All();

    CLLocationManagerDelegate* delegate = nullptr;
    double desiredAccuracy = kCLLocationAccuracyKilometer;
    double distanceFilter = 0;

    void startUpdatingLocation() { m_Location = true; }
    void stopUpdatingLocation() { m_Location = false; }
    void startUpdatingHeading() { m_Heading = true; }
    void stopUpdatingHeading() { m_Heading = false; }
    bool IsUpdatingLocation() const { return m_Location; }
    bool IsUpdatingHeading() const { return m_Heading; }

    // What the system reports; dropped while the matching updates are stopped or there is no
    // delegate.
    void DeliverLocations(const std::vector<CLLocation>& locations);
    void DeliverHeading(const CLHeading& heading);
    void Fail(const uikit::NSError& error);

private:
    bool m_Location = false;
    bool m_Heading = false;
};
} // namespace coremotion
