#include "Managed/Game/Screens/UICurrencyOfferPanel.h"

#include "Kits/Qorvax/Text.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/RecordLookups.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ButtonBinding.h"
#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/Game/Units/ProgressService.h"

namespace te = TovraEngine;

namespace Game
{
namespace
{
// A constant of the registry's table; 0 while the registry holds none.
int32_t Constant(int32_t id)
{
    ConstantTable* table = DataTableRegistry::get_Instance()->get_ConstantTable();
    return table == nullptr ? 0 : table->GetValue(id);
}

void SetOfferText(te::UI::Text* text, qorvax::String* value)
{
    if (!te::Object::op_Equality(text, nullptr))
        text->set_text(value);
}

qorvax::String* Caption(int32_t constant)
{
    return qorvax::StringFormat(Literals::kFormatOfferCaption, {qorvax::BoxValue(Constant(constant))});
}
} // namespace

void UICurrencyOfferPanel::ShowPanel()
{
    if (te::Object::op_Equality(get_StoredInstance(), nullptr))
    {
        te::GameObject* canvas = te::GameObject::FindWithTag(qorvax::StringLiteral(Literals::kTagCanvasRoot));
        if (te::Object::op_Equality(canvas, nullptr))
            return;
        ResourceUtil::InstantiateUIUnder(qorvax::StringLiteral(Literals::kPrefabCurrencyOfferPanel), canvas->get_transform());
    }
    if (UICurrencyOfferPanel* panel = get_StoredInstance(); !te::Object::op_Equality(panel, nullptr))
        panel->get_gameObject()->SetActive(true);
}

void UICurrencyOfferPanel::HidePanel()
{
    if (UICurrencyOfferPanel* panel = get_StoredInstance(); !te::Object::op_Equality(panel, nullptr))
        panel->get_gameObject()->SetActive(false);
}

void UICurrencyOfferPanel::Awake()
{
    SceneSingleton::Awake();
    BindWithClick(firstOfferButton, this, "GrantCounterB");
    BindWithClick(secondOfferButton, this, "GrantCurrency");
    BindWithClick(closeButton, this, "Close");
    SetOfferText(titleText, RecordLookups::Text(0));
    SetOfferText(firstLabel, RecordLookups::Text(1));
    SetOfferText(secondLabel, RecordLookups::Text(2));
    SetOfferText(thirdLabel, RecordLookups::Text(3));
    SetOfferText(firstCaption, Caption(kFirstCaptionConstant));
    SetOfferText(secondCaption, Caption(kSecondCaptionConstant));
}

void UICurrencyOfferPanel::Grant(int32_t kind)
{
    ProgressService* service = ProgressService::get_Instance();
    service->StartCoroutine_Auto(service->GrantCurrency(kind, Constant(kGrantAmountConstant)));
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UICurrencyOfferPanel);
