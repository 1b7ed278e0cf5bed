#include "Managed/Game/Screens/InfoService.h"

#include <string>

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/Game/Units/ActorKindTable.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine/Debug.h"

namespace Game
{
namespace te = TovraEngine;

bool InfoService::EnsurePanel()
{
    if (!te::Object::op_Equality(panel, nullptr))
        return true;
    te::GameObject* canvas = te::GameObject::FindWithTag(qorvax::StringLiteral(Literals::kTagCanvasRoot));
    if (!te::Object::op_Equality(canvas, nullptr))
        panel = ResourceUtil::InstantiateUIUnder(qorvax::StringLiteral(Literals::kPrefabInfoPanel),
                                                 canvas->get_transform());
    if (!te::Object::op_Equality(panel, nullptr))
        return true;
    panel = nullptr;
    te::Debug::LogError(qorvax::StringLiteral("InfoService: no info panel (its prefab or the root canvas is missing)"));
    return false;
}

void InfoService::ShowFor(int32_t dataId)
{
    shownId = dataId;
    if (!EnsurePanel())
        return;
    ActorKindTable* kinds = DataTableRegistry::get_Instance()->get_ActorKindTable();
    ActorKindRecord* record = kinds == nullptr ? nullptr : kinds->Get(dataId);
    if (auto* text = panel->GetComponentInChildren<te::UI::Text>(true); !te::Object::op_Equality(text, nullptr))
        text->set_text(record != nullptr ? record->get_LocalizedName() : qorvax::StringLiteral(""));
    panel->SetActive(true);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::InfoService);
