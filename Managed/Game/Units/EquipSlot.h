#pragma once
// One worn item at an attachment point: the item's model instantiated under the point with the
// item's texture on its first renderer. Attaching replaces what the slot wore.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/ItemInstance.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
class EquipSlot : public qorvax::Object
{
public:
    TovraEngine::Transform* attachmentPoint;
    TovraEngine::GameObject* instance;
    ItemInstance* item;

    void ctor(TovraEngine::Transform* point)
    {
        if (point != nullptr)
            attachmentPoint = point;
    }

    // Detaches first; a null item only clears the stored item. An item without a record or a
    // model prefab leaves the slot empty (logged); a missing texture keeps the model's own.
    void Attach(ItemInstance* worn);
    void Detach();
    ItemInstance* get_Item() { return item; }
    TovraEngine::GameObject* get_Instance() { return instance; }
    TovraEngine::Transform* get_AttachmentPoint() { return attachmentPoint; }

    QORVAX_CLASS(EquipSlot, qorvax::Object, "Game.dll", "Game", "EquipSlot")
    {
        c.Field("attachmentPoint", &EquipSlot::attachmentPoint, qorvax::kFieldPrivate);
        c.Field("instance", &EquipSlot::instance, qorvax::kFieldPrivate);
        c.Field("item", &EquipSlot::item, qorvax::kFieldPrivate);
        c.Constructor(&EquipSlot::ctor);
        c.Method("Attach", &EquipSlot::Attach);
        c.Method("Detach", &EquipSlot::Detach);
        c.Property("Item", &EquipSlot::get_Item);
        c.Property("Instance", &EquipSlot::get_Instance);
        c.Property("AttachmentPoint", &EquipSlot::get_AttachmentPoint);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::EquipSlot);
