#include "Managed/Game/Units/UnitView.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/Game/Screens/TransformUtil.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
bool Present(te::Object* object) { return !te::Object::op_Equality(object, nullptr); }

te::GameObject* Marker(const char* prefab, te::Transform* point)
{
    return ResourceUtil::InstantiateUnder(qorvax::StringNew(prefab), point);
}

// Every renderer that is alive and has a shared material.
template <class F> void EachMaterial(qorvax::Array<te::Renderer*>* renderers, F&& f)
{
    if (renderers == nullptr)
        return;
    for (int32_t i = 0; i < renderers->Length(); ++i)
    {
        te::Renderer* renderer = (*renderers)[i];
        if (!Present(renderer))
            continue;
        te::Material* material = renderer->get_sharedMaterial();
        if (Present(material))
            f(material);
    }
}
} // namespace

void UnitViewBase::ctor(Unit* owner)
{
    attachments = qorvax::New<AttachmentMap>();
    tint = {1.0f, 1.0f, 1.0f, 1.0f};
    size = 1.0f;
    unit = owner;
    GiveUnitMaterials();
    te::Transform* point = GetAttachment(kMarkerAttachment);
    groundMarker = Marker(Literals::kPrefabGroundMarker, point);
    secondMarker = Marker(Literals::kPrefabSecondMarker, point);
    SetSecondMarkerVisible(false);
    if (unit->get_Data() != nullptr && unit->get_Data()->familyTag == 1)
        SetGroundMarkerVisible(false);
}

void UnitViewBase::GiveUnitMaterials()
{
    renderers = unit->GetComponentsInChildren<te::Renderer>();
    if (renderers == nullptr || renderers->Length() == 0)
        return;
    te::Shader* shader = te::Shader::Find(qorvax::StringNew(Literals::kShaderUnit));
    if (!Present(shader))
    {
        te::Debug::LogError(qorvax::StringNew(std::string("UnitView: no shader '") + Literals::kShaderUnit +
                                              "'; the unit keeps its own materials"));
        return;
    }
    for (int32_t i = 0; i < renderers->Length(); ++i)
    {
        te::Renderer* renderer = (*renderers)[i];
        // The shared material's texture is the one an own copy would have: no copy is made only to
        // be replaced.
        te::Material* shared = renderer->get_sharedMaterial();
        if (!Present(shared))
            continue;
        te::Texture* texture = shared->get_mainTexture();
        auto* material = qorvax::New<te::Material>();
        material->ctorWithShader(shader);
        renderer->set_sharedMaterial(material);
        material->set_mainTexture(texture);
    }
}

void UnitViewBase::SetGroundMarkerVisible(bool shown)
{
    if (Present(groundMarker) && groundMarker->get_activeSelf() != shown)
        groundMarker->SetActive(shown);
}

bool UnitViewBase::IsGroundMarkerVisible() { return Present(groundMarker) && groundMarker->get_activeSelf(); }

void UnitViewBase::SetSecondMarkerVisible(bool shown)
{
    if (Present(secondMarker))
        secondMarker->SetActive(shown);
}

void UnitViewBase::SetThirdMarkerVisible(bool shown)
{
    if (thirdMarker == nullptr)
    {
        if (shown)
            thirdMarker = Marker(Literals::kPrefabThirdMarker, GetAttachment(kMarkerAttachment));
        return;
    }
    if (Present(thirdMarker) && thirdMarker->get_activeSelf() != shown)
        thirdMarker->SetActive(shown);
}

bool UnitViewBase::IsThirdMarkerVisible() { return Present(thirdMarker) && thirdMarker->get_activeSelf(); }

void UnitViewBase::SetBaseSize(float value)
{
    baseSize = value;
    ApplyScale();
}

void UnitViewBase::SetSize(float value)
{
    size = value;
    ApplyScale();
}

void UnitViewBase::ApplyScale()
{
    float scale = baseSize + size;
    if (!(scale > 0.0f))
        scale = 1.0f;
    unit->get_transform()->set_localScale({scale, scale, scale});
}

te::Transform* UnitViewBase::GetAttachment(int32_t index)
{
    te::Transform* found = nullptr;
    if (attachments->TryGetValue(index, found))
        return found;
    if (index == 1)
        found = unit->get_transform();
    else if (index > 1 && index <= 15 && Literals::kAttachmentNames[index] != nullptr)
        found = TransformUtil::FindDescendantByName(unit->get_transform(),
                                                    qorvax::StringNew(Literals::kAttachmentNames[index]));
    if (found != nullptr)
        attachments->set_Item(index, found);
    return found;
}

void UnitViewBase::SetTint(te::Color color)
{
    tint = color;
    const int32_t property = te::Shader::PropertyToID(qorvax::StringNew(Literals::kPropertyTint));
    EachMaterial(renderers, [&](te::Material* material) { material->SetColor(property, color); });
}

void UnitViewBase::SetFade(float value)
{
    if (value > 1.0f && fade > 1.0f)
    {
        fade = 1.0f;
        return;
    }
    if (value < 0.0f && fade < 0.0f)
    {
        fade = 0.0f;
        return;
    }
    fade = value;
    const int32_t property = te::Shader::PropertyToID(qorvax::StringNew(Literals::kPropertyFade));
    EachMaterial(renderers, [&](te::Material* material) { material->SetFloat(property, value); });
}

int32_t UnitViewBase::WearSlotToAttachment(int32_t wearSlot)
{
    static constexpr int32_t kPoints[8] = {0, 3, 7, 8, 9, 10, 11, 12};
    return wearSlot >= 1 && wearSlot <= 7 ? kPoints[wearSlot] : 0;
}

bool UnitView::Wear(ItemInstance* item)
{
    if (item == nullptr || item->get_Record() == nullptr || item->get_Record()->get_Kind() != ItemKind::Wearable)
        return false;
    const int32_t slot = item->get_Record()->get_KindValue();
    EquipSlot* worn = nullptr;
    if (wornItems->TryGetValue(slot, worn))
    {
        worn->Attach(item);
        return true;
    }
    te::Transform* point = GetAttachment(WearSlotToAttachment(slot));
    if (point == nullptr)
        return false;
    worn = qorvax::New<EquipSlot>(point);
    worn->Attach(item);
    wornItems->Add(slot, worn);
    return true;
}

void UnitView::TakeOff(int32_t wearSlot)
{
    EquipSlot* worn = nullptr;
    if (wornItems->TryGetValue(wearSlot, worn))
        worn->Detach();
}

void UnitView::TakeOffAll()
{
    wornItems->ForEach([](int32_t, EquipSlot* worn) { worn->Detach(); });
}

EquipSlot* UnitView::GetWornSlot(int32_t wearSlot)
{
    EquipSlot* worn = nullptr;
    wornItems->TryGetValue(wearSlot, worn);
    return worn;
}

ItemInstance* UnitView::GetWornItem(int32_t wearSlot)
{
    EquipSlot* worn = GetWornSlot(wearSlot);
    return worn != nullptr ? worn->get_Item() : nullptr;
}

bool UnitView::WearAndRefresh(ItemInstance* item)
{
    if (!Wear(item))
        return false;
    RefreshWorn();
    return true;
}

void UnitView::TakeOffAndRefresh(int32_t wearSlot)
{
    TakeOff(wearSlot);
    RefreshWorn();
}

void UnitView::SetExtraPartVisible(bool shown)
{
    if (!Present(unit))
        return;
    te::Transform* part =
        TransformUtil::FindDescendantByName(unit->get_transform(), qorvax::StringLiteral(Literals::kObjectExtraPart));
    if (Present(part))
        part->get_gameObject()->SetActive(shown);
}

void UnitView::SetDisplayValue(int32_t value)
{
    const int32_t change = value - displayValue;
    displayValue = value;
    EachMaterial(renderers, [&](te::Material* material) {
        material->set_renderQueue(material->get_renderQueue() + change);
    });
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UnitViewBase);
QORVAX_DESCRIBE_CLASS(Game::UnitView);
