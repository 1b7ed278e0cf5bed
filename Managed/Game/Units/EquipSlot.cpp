#include "Managed/Game/Units/EquipSlot.h"

#include <string>

#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Renderer.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
std::string Text(qorvax::String* text) { return text != nullptr ? text->ToUTF8() : std::string(); }
} // namespace

void EquipSlot::Attach(ItemInstance* worn)
{
    Detach();
    if (worn == nullptr)
    {
        item = nullptr;
        return;
    }
    ItemRecord* record = worn->get_Record();
    if (record == nullptr)
    {
        te::Debug::LogError(qorvax::StringNew("EquipSlot: an item without a record is not worn"));
        return;
    }
    instance = ResourceUtil::InstantiateUnder(record->get_ModelPrefabPath(), attachmentPoint);
    if (instance == nullptr)
    {
        te::Debug::LogError(qorvax::StringNew("EquipSlot: no model prefab '" + Text(record->get_ModelPrefabPath()) +
                                              "' for item " + std::to_string(record->get_Id())));
        return;
    }
    te::Renderer* renderer = instance->GetComponentInChildren<te::Renderer>();
    te::Texture2D* texture = ResourceUtil::LoadTexture(record->get_TexturePath());
    if (texture == nullptr)
        te::Debug::LogError(qorvax::StringNew("EquipSlot: no texture '" + Text(record->get_TexturePath()) +
                                              "' for item " + std::to_string(record->get_Id())));
    else if (!te::Object::op_Equality(renderer, nullptr) && renderer->get_material() != nullptr)
        renderer->get_material()->set_mainTexture(texture);
    item = worn;
}

void EquipSlot::Detach()
{
    if (instance == nullptr)
        return;
    item = nullptr;
    te::Object::Destroy(instance);
    instance = nullptr;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::EquipSlot);
