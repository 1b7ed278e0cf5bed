#pragma once
#include <string>

#include "Kits/UIKit/Views.h"

// The framework's screens. Each records in the service when it appears and disappears; the
// user's tap on Done tells the delegate, which dismisses the screen.
namespace gamekit
{
class GKGameCenterViewController;

class GKGameCenterControllerDelegate
{
public:
    virtual ~GKGameCenterControllerDelegate() = default;
    virtual void gameCenterViewControllerDidFinish(GKGameCenterViewController* controller) = 0;
};

enum GKGameCenterViewControllerState
{
    GKGameCenterViewControllerStateDefault = -1,
    GKGameCenterViewControllerStateLeaderboards = 0,
    GKGameCenterViewControllerStateAchievements = 1,
};

// A screen of the framework; `kind` names it in the record.
class GKScreenViewController : public uikit::UIViewController
{
public:
    explicit GKScreenViewController(const char* kind) : m_Kind(kind) {}
    void viewDidAppear() override;
    void viewDidDisappear() override;

protected:
    // What the record says of the screen after its kind.
    virtual std::string Details() const { return {}; }

private:
    const char* m_Kind;
};

class GKGameCenterViewController : public GKScreenViewController
{
public:
    GKGameCenterViewController() : GKScreenViewController("GKGameCenterViewController") {}
    GKGameCenterControllerDelegate* gameCenterDelegate = nullptr;
    int viewState = GKGameCenterViewControllerStateDefault;
    std::string leaderboardIdentifier;
    int leaderboardTimeScope = 2;
    // The user taps Done.
    void Done();

protected:
    std::string Details() const override;
};

// The older leaderboard and achievement screens, each with a delegate of its own.
class GKLeaderboardViewController;
class GKLeaderboardViewControllerDelegate
{
public:
    virtual ~GKLeaderboardViewControllerDelegate() = default;
    virtual void leaderboardViewControllerDidFinish(GKLeaderboardViewController* controller) = 0;
};
class GKLeaderboardViewController : public GKScreenViewController
{
public:
    GKLeaderboardViewController() : GKScreenViewController("GKLeaderboardViewController") {}
    GKLeaderboardViewControllerDelegate* leaderboardDelegate = nullptr;
    std::string category;
    int timeScope = 2;
    void Done();
};

class GKAchievementViewController;
class GKAchievementViewControllerDelegate
{
public:
    virtual ~GKAchievementViewControllerDelegate() = default;
    virtual void achievementViewControllerDidFinish(GKAchievementViewController* controller) = 0;
};
class GKAchievementViewController : public GKScreenViewController
{
public:
    GKAchievementViewController() : GKScreenViewController("GKAchievementViewController") {}
    GKAchievementViewControllerDelegate* achievementDelegate = nullptr;
    void Done();
};

// The sign-in sheet the service hands the local player's authentication handler.
class GKSignInViewController : public GKScreenViewController
{
public:
    GKSignInViewController() : GKScreenViewController("GKSignInViewController") {}
};
} // namespace gamekit
