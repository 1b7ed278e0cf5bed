#pragma once
// A count of seconds split into days, hours, minutes and seconds, with 32-bit integer division
// and remainder (toward zero). Hours are counted within the day, minutes and seconds within the hour.
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class TimeUtil : public qorvax::Object
{
public:
    static int32_t DaysPart(int32_t seconds) { return seconds / 86400; }
    static int32_t HoursPart(int32_t seconds) { return (seconds % 86400) / 3600; }
    static int32_t MinutesPart(int32_t seconds) { return (seconds % 3600) / 60; }
    static int32_t SecondsPart(int32_t seconds) { return (seconds % 3600) % 60; }

    QORVAX_CLASS(TimeUtil, qorvax::Object, "Game.dll", "Game", "TimeUtil")
    {
        c.Sealed();
        c.Method("DaysPart", &TimeUtil::DaysPart);
        c.Method("HoursPart", &TimeUtil::HoursPart);
        c.Method("MinutesPart", &TimeUtil::MinutesPart);
        c.Method("SecondsPart", &TimeUtil::SecondsPart);
    }
};
} // namespace Game
