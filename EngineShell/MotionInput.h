#pragma once

// Motion, location and heading values the shell pushes (motion once per frame, location and
// heading when the system reports them). Main thread.

struct Vector3Value
{
    float x = 0, y = 0, z = 0;
};
struct QuaternionValue
{
    float x = 0, y = 0, z = 0, w = 1;
};

struct MotionValues
{
    Vector3Value rotationRate;
    Vector3Value rotationRateUnbiased;
    Vector3Value gravity;
    Vector3Value userAcceleration;
    QuaternionValue attitude;
};

struct LocationRecord
{
    double timestamp = 0; // seconds since 1970
    float latitude = 0, longitude = 0, altitude = 0;
    float horizontalAccuracy = 0, verticalAccuracy = 0;
};

struct HeadingRecord
{
    float magneticHeading = 0, trueHeading = 0;
    float headingAccuracy = 0;
    float rawX = 0, rawY = 0, rawZ = 0;
    double timestamp = 0;
};

void InputSetGyroRotationRate(float x, float y, float z);
void InputSetMotionRotationRate(float x, float y, float z);
void InputSetGravity(float x, float y, float z);
void InputSetUserAcceleration(float x, float y, float z);
void InputSetAttitude(float x, float y, float z, float w);
const MotionValues& GetMotionValues();

void SetLastLocation(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                     float verticalAccuracy);
void SetLastHeading(float magneticHeading, float trueHeading, float x, float y, float z, double timestamp);
const LocationRecord& GetLastLocation();
const HeadingRecord& GetLastHeading();
// Back to the values at program start (tests).
void ResetMotionValues();
