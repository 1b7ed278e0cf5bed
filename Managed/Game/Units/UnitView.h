#pragma once
// The visual side of a unit. UnitViewBase gives every renderer of the unit's model its own
// material of the unit shader (keeping its texture), scales the unit from two size terms, fades
// and tints the materials, finds attachment points by child name, and hangs the ground marker
// and two further markers on point 13. UnitView adds the worn items, one per wear slot.
#include "Kits/Qorvax/Dictionary.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/ItemInstance.h"
#include "Managed/Game/Units/EquipSlot.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Renderer.h"

namespace Game
{
class Unit;

class UnitViewBase : public qorvax::Object
{
public:
    using AttachmentMap = qorvax::Dictionary<int32_t, TovraEngine::Transform*>;
    // The point the markers hang on.
    static constexpr int32_t kMarkerAttachment = 13;

    Unit* unit;
    AttachmentMap* attachments;
    float fade;
    TovraEngine::Color tint;
    qorvax::Array<TovraEngine::Renderer*>* renderers;
    float baseSize;
    float size;
    TovraEngine::GameObject* groundMarker;
    TovraEngine::GameObject* secondMarker;
    TovraEngine::GameObject* thirdMarker;

    // The unit's data record must be set: family 1 hides the ground marker. A renderer without a
    // material keeps its own, and so does every renderer while the unit shader is missing (logged).
    void ctor(Unit* owner);

    virtual bool Wear(ItemInstance*) { return false; }
    virtual void TakeOff(int32_t) {}
    virtual void TakeOffAll() {}
    virtual EquipSlot* GetWornSlot(int32_t) { return nullptr; }
    virtual ItemInstance* GetWornItem(int32_t) { return nullptr; }
    // Called after a worn item changed through the refreshing forms.
    virtual void RefreshWorn() {}

    void SetGroundMarkerVisible(bool shown);
    bool IsGroundMarkerVisible();
    void SetSecondMarkerVisible(bool shown);
    // The third marker is made on the first request to show it.
    void SetThirdMarkerVisible(bool shown);
    bool IsThirdMarkerVisible();
    void SetBaseSize(float value);
    void SetSize(float value);
    float get_BaseSize() { return baseSize; }
    float get_Size() { return size; }
    float get_TotalSize() { return baseSize + size; }
    Unit* get_Unit() { return unit; }
    // The stored point (even one whose object is gone), else the lookup; null, registering
    // nothing, for an index without a point or a child the model lacks.
    TovraEngine::Transform* GetAttachment(int32_t index);
    void SetTint(TovraEngine::Color color);
    TovraEngine::Color get_Tint() { return tint; }
    // A value past 1 (or below 0) a second time in a row stores 1 (or 0) and leaves the materials.
    void SetFade(float value);
    float get_Fade() { return fade; }
    // Wear slots 1 to 7 hang on points 3, 7, 8, 9, 10, 11 and 12; any other slot on none (0).
    static int32_t WearSlotToAttachment(int32_t wearSlot);

    TovraEngine::GameObject* get_GroundMarker() { return groundMarker; }
    void set_GroundMarker(TovraEngine::GameObject* marker) { groundMarker = marker; }
    TovraEngine::GameObject* get_SecondMarker() { return secondMarker; }
    TovraEngine::GameObject* get_ThirdMarker() { return thirdMarker; }
    qorvax::Array<TovraEngine::Renderer*>* get_Renderers() { return renderers; }

    QORVAX_CLASS(UnitViewBase, qorvax::Object, "Game.dll", "Game", "UnitViewBase")
    {
        c.Field("unit", &UnitViewBase::unit, qorvax::kFieldPrivate);
        c.Field("attachments", &UnitViewBase::attachments, qorvax::kFieldPrivate);
        c.Field("fade", &UnitViewBase::fade, qorvax::kFieldPrivate);
        c.Field("tint", &UnitViewBase::tint, qorvax::kFieldPrivate);
        c.Field("renderers", &UnitViewBase::renderers, qorvax::kFieldPrivate);
        c.Field("baseSize", &UnitViewBase::baseSize, qorvax::kFieldPrivate);
        c.Field("size", &UnitViewBase::size, qorvax::kFieldPrivate);
        c.Field("groundMarker", &UnitViewBase::groundMarker, qorvax::kFieldPrivate);
        c.Field("secondMarker", &UnitViewBase::secondMarker, qorvax::kFieldPrivate);
        c.Field("thirdMarker", &UnitViewBase::thirdMarker, qorvax::kFieldPrivate);
        c.Constructor(&UnitViewBase::ctor);
        c.VirtualMethod("Wear", &UnitViewBase::Wear);
        c.VirtualMethod("TakeOff", &UnitViewBase::TakeOff);
        c.VirtualMethod("TakeOffAll", &UnitViewBase::TakeOffAll);
        c.VirtualMethod("GetWornSlot", &UnitViewBase::GetWornSlot);
        c.VirtualMethod("GetWornItem", &UnitViewBase::GetWornItem);
        c.VirtualMethod("RefreshWorn", &UnitViewBase::RefreshWorn);
        c.Method("SetGroundMarkerVisible", &UnitViewBase::SetGroundMarkerVisible);
        c.Method("IsGroundMarkerVisible", &UnitViewBase::IsGroundMarkerVisible);
        c.Method("SetSecondMarkerVisible", &UnitViewBase::SetSecondMarkerVisible);
        c.Method("SetThirdMarkerVisible", &UnitViewBase::SetThirdMarkerVisible);
        c.Method("IsThirdMarkerVisible", &UnitViewBase::IsThirdMarkerVisible);
        c.Method("SetBaseSize", &UnitViewBase::SetBaseSize);
        c.Method("SetSize", &UnitViewBase::SetSize);
        c.Property("BaseSize", &UnitViewBase::get_BaseSize);
        c.Property("Size", &UnitViewBase::get_Size);
        c.Property("TotalSize", &UnitViewBase::get_TotalSize);
        c.Property("Unit", &UnitViewBase::get_Unit);
        c.Method("GetAttachment", &UnitViewBase::GetAttachment);
        c.Method("SetTint", &UnitViewBase::SetTint);
        c.Property("Tint", &UnitViewBase::get_Tint);
        c.Method("SetFade", &UnitViewBase::SetFade);
        c.Property("Fade", &UnitViewBase::get_Fade);
        c.Method("WearSlotToAttachment", &UnitViewBase::WearSlotToAttachment);
        c.Property("GroundMarker", &UnitViewBase::get_GroundMarker, &UnitViewBase::set_GroundMarker);
        c.Property("SecondMarker", &UnitViewBase::get_SecondMarker);
        c.Property("ThirdMarker", &UnitViewBase::get_ThirdMarker);
        c.Property("Renderers", &UnitViewBase::get_Renderers);
    }

private:
    // The unit's scale from both terms; 1 while their sum is not above 0.
    void ApplyScale();
    void GiveUnitMaterials();
};

class UnitView : public UnitViewBase
{
public:
    using SlotMap = qorvax::Dictionary<int32_t, EquipSlot*>;

    SlotMap* wornItems;
    // How far the materials' render queues are moved from their own.
    int32_t displayValue;

    void ctor(Unit* owner)
    {
        wornItems = qorvax::New<SlotMap>();
        UnitViewBase::ctor(owner);
    }

    // False for a null item, one without a record, a locked (not wearable) one and a slot
    // without an attachment point; a worn slot's model is replaced.
    bool Wear(ItemInstance* item) override;
    // The slot's entry stays, so wearing again reuses it.
    void TakeOff(int32_t wearSlot) override;
    void TakeOffAll() override;
    EquipSlot* GetWornSlot(int32_t wearSlot) override;
    ItemInstance* GetWornItem(int32_t wearSlot) override;
    bool WearAndRefresh(ItemInstance* item);
    void TakeOffAndRefresh(int32_t wearSlot);
    // The unit's child of the extra part's name, wherever it hangs; a unit without one is left as
    // it is.
    void SetExtraPartVisible(bool shown);
    // Moves every material's render queue by the change from the value held before (0 at first).
    void SetDisplayValue(int32_t value);
    int32_t get_DisplayValue() { return displayValue; }

    QORVAX_CLASS(UnitView, UnitViewBase, "Game.dll", "Game", "UnitView")
    {
        c.Field("wornItems", &UnitView::wornItems, qorvax::kFieldPrivate);
        c.Field("displayValue", &UnitView::displayValue, qorvax::kFieldPrivate);
        c.Constructor(&UnitView::ctor);
        c.VirtualMethod("Wear", &UnitView::Wear);
        c.VirtualMethod("TakeOff", &UnitView::TakeOff);
        c.VirtualMethod("TakeOffAll", &UnitView::TakeOffAll);
        c.VirtualMethod("GetWornSlot", &UnitView::GetWornSlot);
        c.VirtualMethod("GetWornItem", &UnitView::GetWornItem);
        c.Method("WearAndRefresh", &UnitView::WearAndRefresh);
        c.Method("TakeOffAndRefresh", &UnitView::TakeOffAndRefresh);
        c.Method("SetExtraPartVisible", &UnitView::SetExtraPartVisible);
        c.Method("SetDisplayValue", &UnitView::SetDisplayValue);
        c.Property("DisplayValue", &UnitView::get_DisplayValue);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UnitViewBase);
QORVAX_DESCRIBED_IN_SOURCE(Game::UnitView);
