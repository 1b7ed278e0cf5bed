#include "Managed/Game/Screens/UIBootScreen.h"

#include "Managed/Game/Data/AdDisplayManager.h"
#include "Managed/Game/Data/GameServiceManager.h"
#include "Managed/Game/Data/MobileServicesManager.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/RewardedAdTimer.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Time.h"

namespace te = TovraEngine;

namespace Game
{
void UIBootScreen::StartServices()
{
    GameServiceManager::get_Instance()->StartServices();
    RewardedAdTimer::get_Instance()->Initialise();
    AdDisplayManager::get_Instance()->Initialize();
    // The manager runs its start-up itself, a frame later.
    MobileServicesManager::get_Instance();
    elapsed = 0.0f;
}

void UIBootScreen::UpdateBoot()
{
    elapsed += te::Time::get_deltaTime();
    if (elapsed > kWaitSeconds)
        te::Application::LoadSceneByName(qorvax::StringLiteral(Literals::kSceneLoading));
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIBootScreen);
