#pragma once
// Shows an item's 3D model under a target object, its first renderer's material given the item's
// texture: the model prefab is the item record's second text, the texture its third.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/ItemInstance.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class ItemModelView : public qorvax::Object
{
public:
    TovraEngine::GameObject* target;
    TovraEngine::GameObject* model;
    ItemInstance* currentItem;

    // Keeps the target unless it is missing or destroyed.
    void ctor(TovraEngine::GameObject* targetObject);
    // Replaces the model by a fresh one of the item (the same item again too); none clears. An
    // item without a record or whose model cannot be made leaves nothing shown.
    void Show(ItemInstance* item);
    void Clear();
    bool IsEmpty() { return currentItem == nullptr; }
    TovraEngine::GameObject* get_Target() { return target; }
    ItemInstance* get_CurrentItem() { return currentItem; }

    QORVAX_CLASS(ItemModelView, qorvax::Object, "Game.dll", "Game", "ItemModelView")
    {
        c.Field("target", &ItemModelView::target, qorvax::kFieldPrivate);
        c.Field("model", &ItemModelView::model, qorvax::kFieldPrivate);
        c.Field("currentItem", &ItemModelView::currentItem, qorvax::kFieldPrivate);
        c.Constructor(&ItemModelView::ctor);
        c.Method("Show", &ItemModelView::Show);
        c.Method("Clear", &ItemModelView::Clear);
        c.Method("IsEmpty", &ItemModelView::IsEmpty);
        c.Property("Target", &ItemModelView::get_Target);
        c.Property("CurrentItem", &ItemModelView::get_CurrentItem);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ItemModelView);
