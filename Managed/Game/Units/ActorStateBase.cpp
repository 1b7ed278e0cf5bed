#include "Managed/Game/Units/ActorStateBase.h"

#include <string>

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Units/BehaviourTerms.h"
#include "Managed/Game/Units/UnitActionTable.h"
#include "Managed/Game/Units/UnitKindTable.h"
#include "Managed/TovraEngine/Debug.h"

namespace Game
{
namespace bt = behaviour;

UnitAction* ActorStateBase::SelectAction(int32_t candidate, const char* caller)
{
    UnitTargeting* targeting = bt::TargetingOf(owner);
    UnitTargeting::ObjectList* candidates = targeting->get_Candidates();
    targeting->SetSelection(candidate < candidates->get_Count() ? candidates->get_Item(candidate) : nullptr);
    auto* kind = bt::As<UnitKindRef>(targeting->GetSelection());
    UnitActionTable* actions = DataTableRegistry::get_Instance()->get_UnitActionTable();
    UnitAction* chosen = kind != nullptr && kind->get_Record() != nullptr && actions != nullptr
                             ? actions->Get(kind->get_Record()->value1)
                             : nullptr;
    if (chosen == nullptr)
        TovraEngine::Debug::LogError(qorvax::StringNew(std::string(caller) + ": the chosen unit kind names no action"));
    return chosen;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ActorStateBase);
