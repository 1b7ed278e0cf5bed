#pragma once
#include "Kits/CoreMotion/LocationManager.h"

// The device's sensors fed into the engine's input: accelerometer samples as they arrive (on the
// sensor queue's thread), gyroscope and device motion once per frame, every connected controller
// as a numbered joystick, location and heading as the system reports them. Axes with x and y are
// turned to the game view's content orientation so that scripts see the same axes whichever way
// the device is held.

extern bool GyroscopeEnabled;
extern float GyroscopeUpdateInterval;
extern bool SensorsFollowContentOrientation;

// The game view's content orientation (1 portrait, 2 upside down, 3 landscape right, 4 landscape
// left); the application controller installs its answer, else the status bar's is used.
extern int (*SensorContentOrientation)();

void StartMotionUpdates();
void StopMotionUpdates();
void PollMotionSensors();
void PollGameControllers();

// (x, y) as the content orientation turns them.
void ApplySensorOrientation(int orientation, float& x, float& y);
// A compass heading corrected for the content orientation.
float CorrectHeading(int orientation, float heading);

enum
{
    kLocationStopped = 0,
    kLocationRunning = 2,
    kLocationFailed = 3,
};
struct LocationServiceRecord
{
    coremotion::CLLocationManager* manager = nullptr;
    coremotion::CLLocationManagerDelegate* delegate = nullptr;
    int locationStatus = kLocationStopped;
    int headingStatus = kLocationStopped;
    double desiredAccuracy = coremotion::kCLLocationAccuracyKilometer;
    float distanceFilter = 500;
};
LocationServiceRecord& GetLocationService();

class LocationServiceDelegate : public coremotion::CLLocationManagerDelegate
{
public:
    void didUpdateLocations(coremotion::CLLocationManager*, const std::vector<coremotion::CLLocation>& locations) override;
    void didUpdateHeading(coremotion::CLLocationManager*, const coremotion::CLHeading& heading) override;
    bool shouldDisplayHeadingCalibration(coremotion::CLLocationManager*) override { return false; }
    void didFailWithError(coremotion::CLLocationManager*, const uikit::NSError&) override;
};

// Starts or stops the location service with LocationServiceDelegate and the record's accuracy and
// distance filter.
void StartLocationService();
void StopLocationService();

// Back to the state at program start: motion stopped, controller support not initialised (tests).
void ResetSensorsForTests();
