#include "Managed/Game/Screens/UIUnitInfoScreen.h"

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/Game/Screens/UnitPreview.h"

namespace te = TovraEngine;

namespace Game
{
namespace
{
bool IsThere(te::Object* object) { return !te::Object::op_Equality(object, nullptr); }
} // namespace

void UIUnitInfoScreen::OnAwake()
{
    UIScreen::OnAwake();
    if (IsThere(closeButton))
        closeButton->get_onClick()->AddListener(
            te::Events::NewEventCallback<>(this, qorvax::ClassOf<UIScreen>()->GetMethod("Hide")));
}

void UIUnitInfoScreen::ShowUnit()
{
    UnitPreview::Destroy(previewUnit);
    previewUnit = UnitPreview::Spawn(previewParent);
    if (IsThere(previewUnit) && previewUnit->get_Data() != nullptr && IsThere(nameText))
        nameText->set_text(previewUnit->get_Data()->get_LocalizedName());
}

void UIUnitInfoScreen::ShowItem(int32_t itemId)
{
    ItemTable* items = DataTableRegistry::get_Instance()->get_ItemTable();
    ItemRecord* item = items != nullptr ? items->Get(itemId) : nullptr;
    if (item == nullptr)
        return;
    if (IsThere(icon))
        icon->set_sprite(ResourceUtil::LoadSprite(item->get_IconPath()));
    if (IsThere(nameText))
        nameText->set_text(item->get_LocalizedName());
}

void UIUnitInfoScreen::Hide()
{
    UIScreen::Hide();
    UnitPreview::Destroy(previewUnit);
    previewUnit = nullptr;
    // Cleared before the call, so a callback that hides again is not run twice.
    te::Events::EventCallback<>* callback = closeCallback;
    closeCallback = nullptr;
    if (callback != nullptr)
        callback->Invoke();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIUnitInfoScreen);
