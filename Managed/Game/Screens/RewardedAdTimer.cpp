#include "Managed/Game/Screens/RewardedAdTimer.h"

#include <charconv>
#include <string>

#include "Kits/Qorvax/Text.h"
#include "Kits/Qorvax/Time.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Units/GameConst.h"
#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/PlayerPrefs.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
int64_t NowTicks()
{
    return qorvax::DateTime::get_Now().get_Ticks();
}

qorvax::String* PreferenceKey()
{
    return qorvax::StringLiteral(Literals::kPrefRewardedVideoShown);
}

// The stored ticks, or the current ticks when there are none or they are damaged (logged).
int64_t StoredTicksOrNow()
{
    if (!te::PlayerPrefs::HasKey(PreferenceKey())) return NowTicks();
    const std::string text = qorvax::StringToUTF8(te::PlayerPrefs::GetString(PreferenceKey()));
    int64_t ticks = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
    if (error == std::errc() && end == text.data() + text.size() && !text.empty()) return ticks;
    te::Debug::LogError(qorvax::StringNew("RewardedAdTimer: the stored last-shown time \"" + text +
                                          "\" is no number; the cooldown starts now"));
    return NowTicks();
}
} // namespace

void RewardedAdTimer::ctor()
{
    adsInitialised = false;
    lastShownTicks = 0;
    ready = true;
    cooldownSeconds = 300;
    Singleton::ctor();
}

int64_t RewardedAdTimer::ElapsedSeconds() const
{
    return (NowTicks() - lastShownTicks) / qorvax::kTicksPerSecond;
}

void RewardedAdTimer::Initialise()
{
    ads::VideoPackage& package = ads::VideoPackage::Shared();
    if (package.IsSupported())
    {
        adsInitialised = true;
        package.Initialize(qorvax::StringToUTF8(GameConst::AdsId()), false);
    }
    lastShownTicks = StoredTicksOrNow();
    ready = false;
    ready = IsReady();
}

bool RewardedAdTimer::ShowVideo()
{
    if (!adsInitialised)
    {
        Initialise();
        return false;
    }
    ads::VideoPackage& package = ads::VideoPackage::Shared();
    if (!package.IsReady() || package.IsShowing()) return false;
    return package.Show("", &RewardedAdTimer::HandleShowResult);
}

bool RewardedAdTimer::IsReady()
{
    if (ready) return true;
    // A clock set back gives a negative quotient: still not ready.
    if (ElapsedSeconds() / cooldownSeconds > 0)
    {
        ready = true;
        return true;
    }
    return false;
}

qorvax::String* RewardedAdTimer::RemainingText(qorvax::String* readyText)
{
    if (ready) return readyText;
    const int64_t remaining = cooldownSeconds - ElapsedSeconds();
    if (remaining <= 0)
    {
        ready = true;
        return readyText;
    }
    return qorvax::StringFormat(Literals::kFormatRewardedVideoWait,
                                {qorvax::BoxValue(remaining % 3600 / 60), qorvax::BoxValue(remaining % 60)});
}

float RewardedAdTimer::RemainingFraction()
{
    if (ready) return 0.0f;
    const int64_t remaining = cooldownSeconds - ElapsedSeconds();
    if (remaining > 0) return static_cast<float>(remaining) / static_cast<float>(cooldownSeconds);
    ready = true;
    return 0.0f;
}

void RewardedAdTimer::MarkShown()
{
    ready = false;
    lastShownTicks = NowTicks();
    te::PlayerPrefs::SetString(PreferenceKey(), qorvax::StringNew(std::to_string(lastShownTicks)));
    te::PlayerPrefs::Save();
}

void RewardedAdTimer::HandleShowResult(ads::ShowResult result)
{
    if (result != ads::ShowResult::Finished) return;
    PlayerData* player = GameDataHub::get_Instance()->get_PlayerData();
    player->AddCurrency(kRewardAmount);
    player->Save();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::RewardedAdTimer);
