#pragma once
#include <string>

// Sensor and controller values from a script, one event a line:
//   accelerometer X Y Z          a sample, time-stamped with the main run loop's clock
//   gyro X Y Z                   the gyroscope's rotation rate
//   motion RX RY RZ GX GY GZ UX UY UZ QX QY QZ QW
//                                device motion: rotation rate, gravity, user acceleration, attitude
//   controller-connect standard|extended
//   controller N button a|b|x|y|l1|r1|l2|r2|up|down|left|right VALUE
//   controller N stick left|right|dpad X Y
//   controller N pause
//   location LATITUDE LONGITUDE ALTITUDE HORIZONTAL-ACCURACY VERTICAL-ACCURACY
//   heading MAGNETIC TRUE X Y Z
// Controllers are numbered from 1 in connection order; location and heading go to every location
// manager. Values must be finite.
namespace coremotion
{
// False (nothing changed) for a line that is none of these, logged.
bool ApplySensorEvent(const std::string& line);
// "TIME EVENT" lines scheduled on the main run loop, TIME in seconds from now; "#" lines and empty
// lines are skipped. False (nothing scheduled) when any line is bad.
bool ScheduleSensorScript(const std::string& text);
bool ScheduleSensorScriptFile(const std::string& path);
} // namespace coremotion
