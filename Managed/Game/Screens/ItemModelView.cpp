#include "Managed/Game/Screens/ItemModelView.h"

#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/Renderer.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
namespace te = TovraEngine;

void ItemModelView::ctor(te::GameObject* targetObject)
{
    if (te::Object::op_Inequality(targetObject, nullptr))
        target = targetObject;
}

void ItemModelView::Clear()
{
    if (te::Object::op_Inequality(model, nullptr))
        te::Object::Destroy(model);
    model = nullptr;
    currentItem = nullptr;
}

void ItemModelView::Show(ItemInstance* item)
{
    if (te::Object::op_Inequality(model, nullptr))
        Clear();
    if (item == nullptr || item == currentItem)
    {
        currentItem = item;
        return;
    }
    ItemRecord* record = item->get_Record();
    if (record == nullptr)
    {
        te::Debug::LogError(qorvax::StringLiteral("ItemModelView: the item has no record; nothing is shown"));
        return;
    }
    te::Transform* parent = te::Object::op_Equality(target, nullptr) ? nullptr : target->get_transform();
    model = ResourceUtil::InstantiateUnder(record->get_ModelPrefabPath(), parent);
    if (model == nullptr)
        return;
    // The renderer's own material: the prefab's shared one keeps its texture.
    if (te::Renderer* renderer = model->GetComponentInChildren<te::Renderer>(); te::Object::op_Inequality(renderer, nullptr))
        renderer->get_material()->set_mainTexture(ResourceUtil::LoadTexture(record->get_TexturePath()));
    currentItem = item;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ItemModelView);
