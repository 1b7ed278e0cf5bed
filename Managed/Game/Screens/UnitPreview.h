#pragma once
// The screens' preview of the player's unit: the selected creature made at the origin (not
// registered with the run), wearing the selected item when the item table has it, hung under a
// parent with a reset local transform on the preview layer.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
class UnitPreview
{
public:
    // Null (logged by the spawner) when the creature cannot be made.
    static Unit* Spawn(TovraEngine::Transform* parent);
    // The preview's game object goes; a missing one is passed over.
    static void Destroy(Unit* preview);
};
} // namespace Game
