#pragma once
// A level-design marker of one spawn slot: the spawn row it draws from and the slot record it
// writes, showing the model of the row's first entry under itself.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/SpawnPointSet.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class SpawnSlotMarker : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t rowId;
    SpawnSlotRecord* slot;

    // Stores both and shows the preview; a missing row, record or prefab is logged and shows none.
    void Setup(int32_t row, SpawnSlotRecord* target);
    // The row id and the marker's position into the slot, which it returns.
    SpawnSlotRecord* ToSlot();

    QORVAX_CLASS(SpawnSlotMarker, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "SpawnSlotMarker")
    {
        c.Field("rowId", &SpawnSlotMarker::rowId);
        c.Field("slot", &SpawnSlotMarker::slot);
        c.Method("Setup", &SpawnSlotMarker::Setup);
        c.Method("ToSlot", &SpawnSlotMarker::ToSlot);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::SpawnSlotMarker);
