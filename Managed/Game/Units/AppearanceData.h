#pragma once
// What a unit's view needs to dress its skinned model in an owned item: the materials of the
// item's model (the first with the item's texture), its mesh and its bone names in order. Built
// lazily: a selection marks it dirty, a rebuild instantiates the model once, copies the data out
// and destroys the copy; anything missing leaves the data as it was and the object dirty.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/ItemInstance.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/Mesh.h"

namespace Game
{
class AppearanceData : public qorvax::Object
{
public:
    using NameList = qorvax::List<qorvax::String*>;

    qorvax::Array<TovraEngine::Material*>* materials;
    TovraEngine::Mesh* mesh;
    NameList* boneNames;
    ItemInstance* selection;
    bool dirty;

    void ctor() { boneNames = qorvax::New<NameList>(); }

    void SetSelection(ItemInstance* item)
    {
        selection = item;
        dirty = true;
    }
    void Rebuild();
    // The mesh stays.
    void Clear()
    {
        materials = nullptr;
        boneNames->Clear();
    }
    bool HasNoSelection() { return selection == nullptr; }
    bool get_Dirty() { return dirty; }
    ItemInstance* get_Selection() { return selection; }
    TovraEngine::Mesh* get_Mesh() { return mesh; }
    qorvax::Array<TovraEngine::Material*>* get_Materials() { return materials; }
    NameList* get_BoneNames() { return boneNames; }

    QORVAX_CLASS(AppearanceData, qorvax::Object, "Game.dll", "Game", "AppearanceData")
    {
        c.Field("materials", &AppearanceData::materials, qorvax::kFieldPrivate);
        c.Field("mesh", &AppearanceData::mesh, qorvax::kFieldPrivate);
        c.Field("boneNames", &AppearanceData::boneNames, qorvax::kFieldPrivate);
        c.Field("selection", &AppearanceData::selection, qorvax::kFieldPrivate);
        c.Field("dirty", &AppearanceData::dirty, qorvax::kFieldPrivate);
        c.Constructor(&AppearanceData::ctor);
        c.Method("SetSelection", &AppearanceData::SetSelection);
        c.Method("Rebuild", &AppearanceData::Rebuild);
        c.Method("Clear", &AppearanceData::Clear);
        c.Method("HasNoSelection", &AppearanceData::HasNoSelection);
        c.Property("Dirty", &AppearanceData::get_Dirty);
        c.Property("Selection", &AppearanceData::get_Selection);
        c.Property("Mesh", &AppearanceData::get_Mesh);
        c.Property("Materials", &AppearanceData::get_Materials);
        c.Property("BoneNames", &AppearanceData::get_BoneNames);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::AppearanceData);
