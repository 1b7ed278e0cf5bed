#include "Managed/Game/Screens/UIRedeemCodePanel.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ButtonBinding.h"
#include "Managed/Game/Screens/PrefFlag.h"
#include "Managed/Game/Units/GameConst.h"
#include "Managed/Game/Units/GameDataHub.h"

namespace te = TovraEngine;

namespace Game
{
namespace
{
// An empty setting is no code: nothing typed can redeem it.
bool MatchesCode(qorvax::String* input, qorvax::String* code)
{
    return code != nullptr && code->GetLength() > 0 && qorvax::StringEquals(input, code);
}
} // namespace

void UIRedeemCodePanel::Awake()
{
    BindWithClick(submitButton, this, "Submit");
    BindWithClick(closeButton, this, "HidePanel");
}

void UIRedeemCodePanel::ShowPanel()
{
    get_gameObject()->SetActive(true);
    if (!te::Object::op_Equality(showTween, nullptr))
        showTween->Restart();
    if (!te::Object::op_Equality(inputField, nullptr))
        inputField->set_text(qorvax::StringLiteral(""));
}

bool UIRedeemCodePanel::AreBothCodesUsed()
{
    return PrefFlag::Get(Literals::kPrefRedeemed1, false) && PrefFlag::Get(Literals::kPrefRedeemed2, false);
}

void UIRedeemCodePanel::Submit()
{
    qorvax::String* input = te::Object::op_Equality(inputField, nullptr) ? nullptr : inputField->get_text();
    if (input == nullptr || input->GetLength() == 0 || AreBothCodesUsed())
        return;
    if (!PrefFlag::Get(Literals::kPrefRedeemed1, false) && MatchesCode(input, GameConst::RedeemCode1()))
        Grant(kFirstCodeAmount, Literals::kPrefRedeemed1);
    else if (!PrefFlag::Get(Literals::kPrefRedeemed2, false) && MatchesCode(input, GameConst::RedeemCode2()))
        Grant(kSecondCodeAmount, Literals::kPrefRedeemed2);
    else if (!te::Object::op_Equality(errorAnimation, nullptr))
        errorAnimation->Play(qorvax::StringLiteral(Literals::kClipRedeemError));
}

void UIRedeemCodePanel::Grant(int64_t amount, const char* redeemedKey)
{
    PlayerData* player = GameDataHub::get_Instance()->get_PlayerData();
    player->AddCurrency(amount);
    player->Save();
    PrefFlag::Set(redeemedKey, true);
    HidePanel();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIRedeemCodePanel);
