#include "EngineShell/MotionInput.h"

namespace
{
MotionValues gMotion;
LocationRecord gLocation;
HeadingRecord gHeading;
} // namespace

void InputSetGyroRotationRate(float x, float y, float z)
{
    gMotion.rotationRate = {x, y, z};
}

void InputSetMotionRotationRate(float x, float y, float z)
{
    gMotion.rotationRateUnbiased = {x, y, z};
}

void InputSetGravity(float x, float y, float z)
{
    gMotion.gravity = {x, y, z};
}

void InputSetUserAcceleration(float x, float y, float z)
{
    gMotion.userAcceleration = {x, y, z};
}

void InputSetAttitude(float x, float y, float z, float w)
{
    gMotion.attitude = {x, y, z, w};
}

const MotionValues& GetMotionValues()
{
    return gMotion;
}

void SetLastLocation(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                     float verticalAccuracy)
{
    gLocation = {timestamp, latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy};
}

void SetLastHeading(float magneticHeading, float trueHeading, float x, float y, float z, double timestamp)
{
    gHeading = HeadingRecord{magneticHeading, trueHeading, 0, x, y, z, timestamp};
}

const LocationRecord& GetLastLocation()
{
    return gLocation;
}

const HeadingRecord& GetLastHeading()
{
    return gHeading;
}

void ResetMotionValues()
{
    gMotion = MotionValues();
    gLocation = LocationRecord();
    gHeading = HeadingRecord();
}
