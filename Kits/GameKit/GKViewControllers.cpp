#include "Kits/GameKit/GKViewControllers.h"

#include "Kits/GameKit/GameCenterService.h"

namespace gamekit
{
namespace
{
void RecordScreen(const std::string& call)
{
    if (const std::shared_ptr<GameCenterService> service = InstalledService()) service->Record(call);
}
} // namespace

void GKScreenViewController::viewDidAppear()
{
    const std::string details = Details();
    RecordScreen(std::string("present ") + m_Kind + (details.empty() ? "" : " " + details));
}

void GKScreenViewController::viewDidDisappear()
{
    RecordScreen(std::string("dismiss ") + m_Kind);
}

std::string GKGameCenterViewController::Details() const
{
    return "state " + std::to_string(viewState);
}

void GKGameCenterViewController::Done()
{
    if (gameCenterDelegate != nullptr) gameCenterDelegate->gameCenterViewControllerDidFinish(this);
}

void GKLeaderboardViewController::Done()
{
    if (leaderboardDelegate != nullptr) leaderboardDelegate->leaderboardViewControllerDidFinish(this);
}

void GKAchievementViewController::Done()
{
    if (achievementDelegate != nullptr) achievementDelegate->achievementViewControllerDidFinish(this);
}
} // namespace gamekit
