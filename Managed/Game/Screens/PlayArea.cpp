#include "Managed/Game/Screens/PlayArea.h"

#include <algorithm>

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
// The marker effect loops until it is removed.
constexpr int32_t kMarkerMode = 2;
} // namespace

bool PlayArea::Box(te::Vector3& min, te::Vector3& max)
{
    if (te::Object::op_Equality(area, nullptr))
        return false;
    const te::Bounds bounds = area->get_bounds();
    min = bounds.get_center() - bounds.get_extents();
    max = bounds.get_center() + bounds.get_extents();
    return true;
}

bool PlayArea::IsInside(float x, float z)
{
    te::Vector3 min{}, max{};
    return Box(min, max) && min.x <= x && x <= max.x && min.z <= z && z <= max.z;
}

te::Vector3 PlayArea::ClampInside(float x, float y, float z)
{
    te::Vector3 min{}, max{};
    if (!Box(min, max))
        return {x, y, z};
    return {std::clamp(x, min.x, max.x), y, std::clamp(z, min.z, max.z)};
}

void PlayArea::SetMarker(qorvax::String* name)
{
    if (!te::Object::op_Equality(placeholder, nullptr))
        te::Object::Destroy(placeholder);
    if (!te::Object::op_Equality(marker, nullptr))
        NamedObjectSpawner::get_Instance()->Remove(marker->get_Id());
    marker = nullptr;
    if (name == nullptr || name->GetLength() < 3)
        return;
    marker = NamedObjectSpawner::get_Instance()->Spawn(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, name, 1.0f,
                                                       kMarkerMode);
}

void PlayArea::Update()
{
    if (te::Object::op_Equality(marker, nullptr))
        return;
    PlayerCreature* player = GameFlow::get_Instance()->get_PlayerUnit();
    if (te::Object::op_Equality(player, nullptr) || player->get_Mover() == nullptr)
        return;
    te::GameObject* shown = marker->get_Instance();
    if (te::Object::op_Equality(shown, nullptr))
        return;
    shown->get_transform()->set_position(player->get_Mover()->GetPosition());
}

te::Vector3 PlayArea::GetRecordPosition(int32_t id)
{
    SpawnPointSetTable* table = DataTableRegistry::get_Instance()->get_SpawnPointSetTable();
    SpawnPointSet* set = table == nullptr ? nullptr : table->Get(id);
    return set == nullptr ? te::Vector3{0.0f, 0.0f, 0.0f} : set->get_Origin();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::PlayArea);
