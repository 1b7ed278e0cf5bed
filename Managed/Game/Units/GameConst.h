#pragma once
// The fixed texts the game hands to outside services, from the bundle's settings text asset: the
// rewarded video's placement, the leaderboard, the rating and link addresses, the redeem codes and
// two texts nothing reads.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/GameSettings.h"
#include "Managed/Game/GameLiterals.h"

namespace Game
{
class GameConst : public qorvax::Object
{
public:
    static qorvax::String* AdsId() { return GameSettings::Get(Literals::kSettingAdsId); }
    static qorvax::String* LeaderboardId() { return GameSettings::Get(Literals::kSettingLeaderboardId); }
    static qorvax::String* RateUrl() { return GameSettings::Get(Literals::kSettingRateUrl); }
    static qorvax::String* LinkUrl() { return GameSettings::Get(Literals::kSettingLinkUrl); }
    // The two redeem codes; like every setting, never logged.
    static qorvax::String* RedeemCode1() { return GameSettings::Get(Literals::kSettingRedeemCode1); }
    static qorvax::String* RedeemCode2() { return GameSettings::Get(Literals::kSettingRedeemCode2); }
    static qorvax::String* TextD() { return GameSettings::Get(Literals::kSettingTextD); }
    static qorvax::String* TextE() { return GameSettings::Get(Literals::kSettingTextE); }

    QORVAX_CLASS(GameConst, qorvax::Object, "Game.dll", "Game", "GameConst")
    {
        c.Sealed();
        c.Method("AdsId", &GameConst::AdsId);
        c.Method("LeaderboardId", &GameConst::LeaderboardId);
        c.Method("RateUrl", &GameConst::RateUrl);
        c.Method("LinkUrl", &GameConst::LinkUrl);
        c.Method("RedeemCode1", &GameConst::RedeemCode1);
        c.Method("RedeemCode2", &GameConst::RedeemCode2);
        c.Method("TextD", &GameConst::TextD);
        c.Method("TextE", &GameConst::TextE);
    }
};
} // namespace Game
