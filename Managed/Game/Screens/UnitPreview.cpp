#include "Managed/Game/Screens/UnitPreview.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/TransformUtil.h"
#include "Managed/Game/Units/CreatureProfile.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/SavedCostume.h"
#include "Managed/Game/Units/UnitSpawner.h"

namespace te = TovraEngine;

namespace Game
{
Unit* UnitPreview::Spawn(te::Transform* parent)
{
    GameDataHub* hub = GameDataHub::get_Instance();
    CreatureProfile* profile = qorvax::New<CreatureProfile>();
    profile->creatureId = hub->get_DataF()->get_SelectedId();
    Unit* unit = UnitSpawner::get_Instance()->CreatePlayer(profile, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    if (te::Object::op_Equality(unit, nullptr))
        return nullptr;
    WearSavedCostume(unit);
    if (!te::Object::op_Equality(parent, nullptr))
        TransformUtil::AttachAndReset(unit->get_transform(), parent);
    TransformUtil::SetLayerOnDescendants(unit->get_transform(), qorvax::StringLiteral(Literals::kLayerPreview));
    return unit;
}

void UnitPreview::Destroy(Unit* preview)
{
    if (!te::Object::op_Equality(preview, nullptr))
        te::Object::Destroy(preview->get_gameObject());
}
} // namespace Game
