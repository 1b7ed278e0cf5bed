#include "Managed/Game/Units/SpawnSlotMarker.h"

#include <string>

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/Game/Units/ActorKindTable.h"
#include "Managed/Game/Units/BehaviourTerms.h"
#include "Managed/Game/Units/FollowerDataTable.h"
#include "Managed/Game/Units/SpawnRules.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
namespace te = TovraEngine;

void SpawnSlotMarker::Setup(int32_t row, SpawnSlotRecord* target)
{
    rowId = row;
    slot = target;
    SpawnTableRow* spawnRow = spawning::SpawnRow(row, "SpawnSlotMarker");
    if (spawnRow == nullptr || spawnRow->get_Entries()->get_Count() == 0)
        return;
    SpawnEntry* first = spawnRow->get_Entries()->get_Item(0);
    DataTableRegistry* registry = DataTableRegistry::get_Instance();
    UnitDataRecord* record = nullptr;
    if (first->kind == 1)
        record = registry->get_ActorKindTable() == nullptr ? nullptr : registry->get_ActorKindTable()->Get(first->recordId);
    else
        record = registry->get_FollowerDataTable() == nullptr ? nullptr
                                                              : registry->get_FollowerDataTable()->GetById(first->recordId);
    if (record == nullptr)
    {
        te::Debug::LogError(qorvax::StringNew("SpawnSlotMarker: no record " + std::to_string(first->recordId) +
                                              " for the preview of spawn row " + std::to_string(row)));
        return;
    }
    ResourceUtil::InstantiateUnder(record->text1, get_transform());
}

SpawnSlotRecord* SpawnSlotMarker::ToSlot()
{
    SpawnSlotRecord* target = behaviour::Checked(slot);
    target->spawnRowId = rowId;
    const te::Vector3 at = get_transform()->get_position();
    target->x = at.x;
    target->y = at.y;
    target->z = at.z;
    return target;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::SpawnSlotMarker);
