#include "Managed/Game/Units/ServiceStatusPanel.h"

#include <string>

#include "Kits/Qorvax/Format.h"
#include "Managed/Game/Data/GameServiceManager.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/PlayerPrefs.h"

namespace Game
{
namespace te = TovraEngine;
namespace lit = Literals;

void ServiceStatusPanel::LoadScene(qorvax::String* sceneName)
{
    if (sceneName == nullptr || sceneName->GetLength() == 0)
    {
        te::Debug::LogError(qorvax::StringNew("ServiceStatusPanel: no scene name to load"));
        return;
    }
    te::Application::LoadSceneByName(sceneName);
}

void ServiceStatusPanel::InitService()
{
    GameServiceManager::get_Instance()->InitializePlatform();
}

void ServiceStatusPanel::OpenFirst()
{
    GameServiceManager::get_Instance()->ShowLeaderboardOrSignIn();
}

void ServiceStatusPanel::OpenSecond()
{
    GameServiceManager::get_Instance()->ShowAchievementsOrSignIn();
}

void ServiceStatusPanel::Refresh()
{
    if (IsPresent(countLabel))
    {
        const int32_t count = te::PlayerPrefs::GetInt(qorvax::StringNew(lit::kPrefServiceCount), 0);
        countLabel->set_text(qorvax::StringNew(lit::kServiceCountPrefix + qorvax::FormatInt64(count)));
    }
    if (IsPresent(stateLabel))
    {
        const bool stored = te::PlayerPrefs::HasKey(qorvax::StringNew(lit::kPrefServiceState));
        stateLabel->set_text(qorvax::StringNew(lit::kServiceStateTexts[stored ? 0 : 1]));
    }
    GameServicePlatform* platform = GameServiceManager::get_Instance()->get_Platform();
    const bool ready = IsPresent(platform) && platform->IsSignedIn();
    if (ready)
    {
        SetActiveIfPresent(onObject, true);
        SetActiveIfPresent(offObject, false);
    }
    if (toggles == nullptr)
        return;
    for (int32_t i = 0; i < toggles->get_Count(); ++i)
    {
        TextureToggle* toggle = toggles->get_Item(i);
        if (!IsPresent(toggle))
            continue;
        if (ready)
            toggle->SetOff();
        else
            toggle->SetOn();
    }
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ServiceStatusPanel);
