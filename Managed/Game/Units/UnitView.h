#pragma once
// The visual side of a unit as far as the unit core reads it: the two size terms that scale the
// unit, and the ground marker under it.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class Unit;

class UnitView : public qorvax::Object
{
public:
    Unit* unit;
    float baseSize;
    float size;
    TovraEngine::GameObject* groundMarker;

    void ctor(Unit* owner)
    {
        size = 1.0f;
        unit = owner;
    }

    Unit* get_Unit() { return unit; }
    float get_BaseSize() { return baseSize; }
    float get_Size() { return size; }
    float get_TotalSize() { return baseSize + size; }
    void SetBaseSize(float value);
    void SetSize(float value);
    void SetGroundMarkerVisible(bool shown);
    bool IsGroundMarkerVisible();
    TovraEngine::GameObject* get_GroundMarker() { return groundMarker; }
    void set_GroundMarker(TovraEngine::GameObject* marker) { groundMarker = marker; }

    QORVAX_CLASS(UnitView, qorvax::Object, "Game.dll", "Game", "UnitView")
    {
        c.Field("unit", &UnitView::unit, qorvax::kFieldPrivate);
        c.Field("baseSize", &UnitView::baseSize, qorvax::kFieldPrivate);
        c.Field("size", &UnitView::size, qorvax::kFieldPrivate);
        c.Field("groundMarker", &UnitView::groundMarker, qorvax::kFieldPrivate);
        c.Constructor(&UnitView::ctor);
        c.Property("Unit", &UnitView::get_Unit);
        c.Property("BaseSize", &UnitView::get_BaseSize);
        c.Property("Size", &UnitView::get_Size);
        c.Property("TotalSize", &UnitView::get_TotalSize);
        c.Method("SetBaseSize", &UnitView::SetBaseSize);
        c.Method("SetSize", &UnitView::SetSize);
        c.Method("SetGroundMarkerVisible", &UnitView::SetGroundMarkerVisible);
        c.Method("IsGroundMarkerVisible", &UnitView::IsGroundMarkerVisible);
        c.Property("GroundMarker", &UnitView::get_GroundMarker, &UnitView::set_GroundMarker);
    }

private:
    // The unit's scale from both terms; 1 while their sum is not above 0.
    void ApplyScale();
};
} // namespace Game
