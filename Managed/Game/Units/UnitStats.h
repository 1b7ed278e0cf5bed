#pragma once
// A unit's hit points, read by its death check, and the further values its kind gives meaning to.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/CompositeStat.h"
#include "Managed/Game/Data/IntGauge.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class Unit;

class UnitStats : public qorvax::Object
{
public:
    Unit* unit;
    IntGauge* hitPoints;
    IntGauge* secondRange;
    CompositeStat* statA;
    CompositeStat* statB;
    CompositeStat* statC;
    CompositeStat* statD;
    CompositeStat* statE;

    void ctor(Unit* owner);

    IntGauge* get_HitPoints() { return hitPoints; }
    IntGauge* get_SecondRange() { return secondRange; }
    CompositeStat* get_StatA() { return statA; }
    CompositeStat* get_StatB() { return statB; }
    CompositeStat* get_StatC() { return statC; }
    CompositeStat* get_StatD() { return statD; }
    CompositeStat* get_StatE() { return statE; }
    bool IsUnitGone();
    virtual void Update() {}

    QORVAX_CLASS(UnitStats, qorvax::Object, "Game.dll", "Game", "UnitStats")
    {
        c.Field("unit", &UnitStats::unit, qorvax::kFieldPrivate);
        c.Field("hitPoints", &UnitStats::hitPoints, qorvax::kFieldPrivate);
        c.Field("secondRange", &UnitStats::secondRange, qorvax::kFieldPrivate);
        c.Field("statA", &UnitStats::statA, qorvax::kFieldPrivate);
        c.Field("statB", &UnitStats::statB, qorvax::kFieldPrivate);
        c.Field("statC", &UnitStats::statC, qorvax::kFieldPrivate);
        c.Field("statD", &UnitStats::statD, qorvax::kFieldPrivate);
        c.Field("statE", &UnitStats::statE, qorvax::kFieldPrivate);
        c.Constructor(&UnitStats::ctor);
        c.Property("HitPoints", &UnitStats::get_HitPoints);
        c.Property("SecondRange", &UnitStats::get_SecondRange);
        c.Property("StatA", &UnitStats::get_StatA);
        c.Property("StatB", &UnitStats::get_StatB);
        c.Property("StatC", &UnitStats::get_StatC);
        c.Property("StatD", &UnitStats::get_StatD);
        c.Property("StatE", &UnitStats::get_StatE);
        c.Method("IsUnitGone", &UnitStats::IsUnitGone);
        c.VirtualMethod("Update", &UnitStats::Update);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UnitStats);
