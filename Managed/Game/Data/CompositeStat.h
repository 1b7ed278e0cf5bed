#pragma once
// A total made of four parts: first + second + third − subtracted, in 32-bit arithmetic (wrapping).
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class CompositeStat : public qorvax::Object
{
public:
    int32_t first;
    int32_t second;
    int32_t subtracted;
    int32_t third;

    int32_t get_Total()
    {
        return int32_t(uint32_t(first) + uint32_t(second) + uint32_t(third) - uint32_t(subtracted));
    }
    int32_t get_First() { return first; }
    void set_First(int32_t v) { first = v; }
    int32_t get_Second() { return second; }
    void set_Second(int32_t v) { second = v; }
    int32_t get_Subtracted() { return subtracted; }
    void set_Subtracted(int32_t v) { subtracted = v; }
    int32_t get_Third() { return third; }
    void set_Third(int32_t v) { third = v; }

    QORVAX_CLASS(CompositeStat, qorvax::Object, "Game.dll", "Game", "CompositeStat")
    {
        c.Field("first", &CompositeStat::first);
        c.Field("second", &CompositeStat::second);
        c.Field("subtracted", &CompositeStat::subtracted);
        c.Field("third", &CompositeStat::third);
        c.Property("Total", &CompositeStat::get_Total);
        c.Property("First", &CompositeStat::get_First, &CompositeStat::set_First);
        c.Property("Second", &CompositeStat::get_Second, &CompositeStat::set_Second);
        c.Property("Subtracted", &CompositeStat::get_Subtracted, &CompositeStat::set_Subtracted);
        c.Property("Third", &CompositeStat::get_Third, &CompositeStat::set_Third);
    }
};
} // namespace Game
