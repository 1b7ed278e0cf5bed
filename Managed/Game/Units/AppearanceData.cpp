#include "Managed/Game/Units/AppearanceData.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/TovraEngine/Renderer.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
namespace te = TovraEngine;

void AppearanceData::Rebuild()
{
    if (!dirty)
        return;
    if (selection == nullptr)
    {
        Clear();
        dirty = false;
        return;
    }
    ItemRecord* record = selection->get_Record();
    if (record == nullptr)
        return;
    te::GameObject* clone = ResourceUtil::LoadAndInstantiate(record->get_ModelPrefabPath());
    if (clone == nullptr)
        return;
    // The clone goes at the end of the frame whatever the outcome.
    te::Object::Destroy(clone);
    te::Texture2D* texture = ResourceUtil::LoadTexture(record->get_TexturePath());
    if (texture == nullptr)
        return;
    te::SkinnedMeshRenderer* renderer = clone->GetComponentInChildren<te::SkinnedMeshRenderer>();
    if (te::Object::op_Equality(renderer, nullptr))
        return;
    qorvax::Array<te::Material*>* found = renderer->get_materials();
    if (found == nullptr || found->Length() == 0)
        return;
    (*found)[0]->SetTexture(qorvax::StringNew(Literals::kPropertyAppearanceTexture), texture);
    materials = found;
    mesh = renderer->get_sharedMesh();
    boneNames->Clear();
    if (qorvax::Array<te::Transform*>* bones = renderer->get_bones())
        for (int32_t i = 0; i < bones->Length(); ++i)
            boneNames->Add(te::Object::op_Equality((*bones)[i], nullptr) ? nullptr : (*bones)[i]->get_name());
    dirty = false;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::AppearanceData);
