#pragma once
// Whom a unit is after (a unit or a point, never both), who has engaged it, and the candidates its
// kind fills with the entry its AI chose.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace Game
{
class Unit;

class UnitTargeting : public qorvax::Object
{
public:
    using ObjectList = qorvax::List<qorvax::Object*>;

    TovraEngine::Object* target;
    bool hasTargetPoint;
    TovraEngine::Vector3 targetPoint;
    Unit* partner;
    int32_t markValue;
    qorvax::Object* selection;
    ObjectList* candidates;
    ObjectList* extraList;
    Unit* unit;

    void ctor(Unit* owner)
    {
        targetPoint = {0.0f, 0.0f, 0.0f};
        candidates = qorvax::New<ObjectList>();
        extraList = qorvax::New<ObjectList>();
        unit = owner;
    }

    // A live target replaces the target point; null keeps the point's flag as it was.
    void SetTarget(TovraEngine::Object* value)
    {
        if (!TovraEngine::Object::op_Equality(value, nullptr))
            hasTargetPoint = false;
        target = value;
    }
    TovraEngine::Object* get_Target() { return target; }
    void SetPartner(Unit* value) { partner = value; }
    Unit* GetPartner() { return partner; }
    void SetSelection(qorvax::Object* value) { selection = value; }
    qorvax::Object* GetSelection() { return selection; }
    ObjectList* get_Candidates() { return candidates; }
    ObjectList* get_ExtraList() { return extraList; }
    Unit* get_Unit() { return unit; }
    void SetMark(int32_t value) { markValue = value; }
    int32_t GetMark() { return markValue; }
    qorvax::Object* GetFirstCandidate() { return candidates->get_Count() == 0 ? nullptr : candidates->get_Item(0); }
    void SetTargetPoint(float x, float y, float z)
    {
        hasTargetPoint = true;
        targetPoint = {x, y, z};
        target = nullptr;
    }
    void ClearTargetPoint() { hasTargetPoint = false; }
    bool get_HasTargetPoint() { return hasTargetPoint; }
    TovraEngine::Vector3 get_TargetPoint() { return targetPoint; }

    QORVAX_CLASS(UnitTargeting, qorvax::Object, "Game.dll", "Game", "UnitTargeting")
    {
        c.Field("target", &UnitTargeting::target, qorvax::kFieldPrivate);
        c.Field("hasTargetPoint", &UnitTargeting::hasTargetPoint, qorvax::kFieldPrivate);
        c.Field("targetPoint", &UnitTargeting::targetPoint, qorvax::kFieldPrivate);
        c.Field("partner", &UnitTargeting::partner, qorvax::kFieldPrivate);
        c.Field("markValue", &UnitTargeting::markValue, qorvax::kFieldPrivate);
        c.Field("selection", &UnitTargeting::selection, qorvax::kFieldPrivate);
        c.Field("candidates", &UnitTargeting::candidates, qorvax::kFieldPrivate);
        c.Field("extraList", &UnitTargeting::extraList, qorvax::kFieldPrivate);
        c.Field("unit", &UnitTargeting::unit, qorvax::kFieldPrivate);
        c.Constructor(&UnitTargeting::ctor);
        c.Method("SetTarget", &UnitTargeting::SetTarget);
        c.Property("Target", &UnitTargeting::get_Target);
        c.Method("SetPartner", &UnitTargeting::SetPartner);
        c.Method("GetPartner", &UnitTargeting::GetPartner);
        c.Method("SetSelection", &UnitTargeting::SetSelection);
        c.Method("GetSelection", &UnitTargeting::GetSelection);
        c.Property("Candidates", &UnitTargeting::get_Candidates);
        c.Property("ExtraList", &UnitTargeting::get_ExtraList);
        c.Property("Unit", &UnitTargeting::get_Unit);
        c.Method("SetMark", &UnitTargeting::SetMark);
        c.Method("GetMark", &UnitTargeting::GetMark);
        c.Method("GetFirstCandidate", &UnitTargeting::GetFirstCandidate);
        c.Method("SetTargetPoint", &UnitTargeting::SetTargetPoint);
        c.Method("ClearTargetPoint", &UnitTargeting::ClearTargetPoint);
        c.Property("HasTargetPoint", &UnitTargeting::get_HasTargetPoint);
        c.Property("TargetPoint", &UnitTargeting::get_TargetPoint);
    }
};
} // namespace Game
