#include "Managed/Game/Units/SavedCostume.h"

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/ItemInstance.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/UnitView.h"

namespace Game
{
void WearSavedCostume(Unit* unit)
{
    IdListSection* costume = GameDataHub::get_Instance()->get_DataC();
    ItemTable* items = DataTableRegistry::get_Instance()->get_ItemTable();
    if (TovraEngine::Object::op_Equality(unit, nullptr) || costume == nullptr || items == nullptr ||
        items->Get(costume->get_Value()) == nullptr || unit->get_View() == nullptr)
        return;
    unit->get_View()->Wear(qorvax::New<ItemInstance>(costume->get_Value()));
}
} // namespace Game
