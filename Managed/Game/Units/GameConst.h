#pragma once
// The fixed texts the game hands to outside services, from the bundle's settings text asset: the
// rewarded video's placement, the leaderboard, the rating address and two texts nothing reads.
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
    static qorvax::String* TextD() { return GameSettings::Get(Literals::kSettingTextD); }
    static qorvax::String* TextE() { return GameSettings::Get(Literals::kSettingTextE); }

    QORVAX_CLASS(GameConst, qorvax::Object, "Game.dll", "Game", "GameConst")
    {
        c.Sealed();
        c.Method("AdsId", &GameConst::AdsId);
        c.Method("LeaderboardId", &GameConst::LeaderboardId);
        c.Method("RateUrl", &GameConst::RateUrl);
        c.Method("TextD", &GameConst::TextD);
        c.Method("TextE", &GameConst::TextE);
    }
};
} // namespace Game
