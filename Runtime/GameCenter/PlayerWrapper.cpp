#include "Runtime/GameCenter/PlayerWrapper.h"

#include <atomic>
#include <set>

#include "Kits/GameKit/GKPlayer.h"
#include "Kits/UIKit/UIApplication.h"
#include "Runtime/GameCenter/GameCenterCallbackQueue.h"
#include "Runtime/GameCenter/GameCenterDelivery.h"
#include "Runtime/GameCenter/GameCenterImages.h"
#include "Runtime/GameCenter/GameCenterRecords.h"
#include "Runtime/GameCenter/GameCenterState.h"
#include "Runtime/GameCenter/GameKitClasses.h"
#include "Runtime/Player/PlayerLifecycle.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
std::atomic<bool> gAuthenticationViewShown{false};

// The photos of one load, counted to its end: a friends load and a users load at the same time
// each end when their own photos are in.
struct PhotoCount
{
    int finished = 0;
    const int total;
    explicit PhotoCount(int total_) : total(total_) {}
};

std::shared_ptr<gamekit::GKLocalPlayer> LocalPlayer()
{
    return GetGameKitClasses().localPlayer != nullptr ? gamekit::GKLocalPlayer::localPlayer() : nullptr;
}

void QueueTrigger(int condition)
{
    if (condition == PlayerWrapper::kFriends)
        GameCenterQueueCallback("TriggerFriendsCallbackWrapper", 1);
    else
        GameCenterQueueCallback("TriggerUsersCallbackWrapper");
}

ScriptingStringPtr StringOrNull(const std::string& text)
{
    return text.empty() ? nullptr : ScriptingStringNew(text.c_str());
}

void LoadUserPhotoAsyncAndTriggerCallbackWhenNeeded(const std::shared_ptr<gamekit::GKPlayer>& player,
                                                    int condition, int index,
                                                    const std::shared_ptr<PhotoCount>& count)
{
    const std::string playerID = player->playerID();
    player->loadPhotoForSize(0,
                             [condition, index, count, playerID](std::shared_ptr<uikit::UIImage> photo,
                                                                 const gamekit::GKError* error)
                             {
                                 {
                                     GameCenterAttachment attachment;
                                     if (attachment.Holds())
                                         GameCenterInvokeStatic(condition == PlayerWrapper::kFriends
                                                                    ? "SetFriendImage"
                                                                    : "SetUserImage",
                                                                PlayerImage(photo, error, playerID), index);
                                 }
                                 GameCenterState& state = GetGameCenterState();
                                 bool last;
                                 {
                                     RecursiveMutexGuard guard(state.lock);
                                     last = ++count->finished == count->total;
                                 }
                                 if (last) QueueTrigger(condition);
                             });
}
} // namespace

void PlayerWrapper::Authenticate()
{
    if (!GetGameCenterState().gameKitAvailable)
    {
        GameCenterInvokeStatic("AuthenticateCallbackWrapper", 0);
        return;
    }
    const std::shared_ptr<gamekit::GKLocalPlayer> local = LocalPlayer();
    if (local == nullptr || local->isAuthenticated())
    {
        GameCenterInvokeStatic("AuthenticateCallbackWrapper", local != nullptr ? 1 : 0);
        return;
    }
    std::weak_ptr<gamekit::GKLocalPlayer> weakLocal = local;
    auto finished = [weakLocal]
    {
        if (gAuthenticationViewShown.exchange(false)) SetApplicationFocus(true);
        const std::shared_ptr<gamekit::GKLocalPlayer> player = weakLocal.lock();
        if (player == nullptr || !player->isAuthenticated())
        {
            GameCenterQueueCallback("AuthenticateCallbackWrapper", 0);
            return;
        }
        const std::string playerID = player->playerID();
        player->loadPhotoForSize(
            0,
            [playerID](std::shared_ptr<uikit::UIImage> photo, const gamekit::GKError* error)
            {
                {
                    GameCenterAttachment attachment;
                    if (attachment.Holds()) SetLocalUserImage(PlayerImage(photo, error, playerID));
                }
                GameCenterQueueCallback("AuthenticateCallbackWrapper", 1);
            });
    };
    if (local->respondsToSelector("setAuthenticateHandler:"))
    {
        local->setAuthenticateHandler(
            [finished](uikit::UIViewController* viewController, const gamekit::GKError*)
            {
                if (viewController == nullptr)
                {
                    finished();
                    return;
                }
                uikit::UIWindow* window = uikit::UIApplication::sharedApplication().keyWindow();
                if (uikit::UIViewController* root =
                        window != nullptr ? window->rootViewController() : nullptr)
                    root->presentViewController(viewController, true);
                gAuthenticationViewShown = true;
                SetApplicationFocus(false);
            });
    }
    else
        local->authenticateWithCompletionHandler([finished](const gamekit::GKError*) { finished(); });
}

bool PlayerWrapper::IsAuthenticated()
{
    if (!GetGameCenterState().gameKitAvailable) return false;
    const std::shared_ptr<gamekit::GKLocalPlayer> local = LocalPlayer();
    return local != nullptr && local->isAuthenticated();
}

std::string PlayerWrapper::UserName()
{
    const std::shared_ptr<gamekit::GKLocalPlayer> local =
        GetGameCenterState().gameKitAvailable ? LocalPlayer() : nullptr;
    return local != nullptr ? local->alias() : std::string();
}

std::string PlayerWrapper::UserID()
{
    const std::shared_ptr<gamekit::GKLocalPlayer> local =
        GetGameCenterState().gameKitAvailable ? LocalPlayer() : nullptr;
    return local != nullptr ? local->playerID() : std::string();
}

bool PlayerWrapper::IsUnderage()
{
    if (!GetGameCenterState().gameKitAvailable) return false;
    const std::shared_ptr<gamekit::GKLocalPlayer> local = LocalPlayer();
    return local != nullptr && local->isUnderage();
}

ScriptingObjectPtr PlayerWrapper::UserImage()
{
    if (IsAuthenticated())
        if (ScriptingObjectPtr stored = GetLocalUserImage()) return stored;
    ScriptingObjectPtr placeholder = CreatePlaceholderImage();
    SetLocalUserImage(placeholder);
    return placeholder;
}

void PlayerWrapper::LoadFriends()
{
    if (!IsAuthenticated())
    {
        GameCenterInvokeStatic("FriendsCallbackWrapper", 0);
        return;
    }
    const std::shared_ptr<gamekit::GKLocalPlayer> local = LocalPlayer();
    if (local->respondsToSelector("loadFriendPlayersWithCompletionHandler:"))
        local->loadFriendPlayersWithCompletionHandler(
            [](const Players* players, const gamekit::GKError*)
            { ProcessUsers(players, kFriends, [](const gamekit::GKPlayer&) { return true; }); });
    else
        local->loadFriendsWithCompletionHandler(
            [](const std::vector<std::string>* identifiers, const gamekit::GKError*)
            { LoadUserIds(identifiers, kFriends); });
}

void PlayerWrapper::LoadUsers(const std::vector<std::string>& identifiers)
{
    // Without the framework the request answers at once, with no players.
    if (GetGameKitClasses().player == nullptr)
    {
        GameCenterInvokeStatic("ClearUsers", 0);
        GameCenterInvokeStatic("TriggerUsersCallbackWrapper");
        return;
    }
    LoadUserIds(&identifiers, kUsers);
}

void PlayerWrapper::LoadUserIds(const std::vector<std::string>* identifiers, int condition)
{
    if (identifiers == nullptr || identifiers->empty() || GetGameKitClasses().player == nullptr)
    {
        QueueTrigger(condition);
        return;
    }
    gamekit::GKPlayer::loadPlayersForIdentifiers(
        *identifiers,
        [condition](const Players* players, const gamekit::GKError* error)
        {
            if (players == nullptr || players->empty() || error != nullptr)
            {
                QueueTrigger(condition);
                return;
            }
            if (condition == kFriends)
            {
                ProcessUsers(players, kFriends, [](const gamekit::GKPlayer&) { return true; });
                return;
            }
            const std::shared_ptr<gamekit::GKLocalPlayer> local = LocalPlayer();
            if (local != nullptr && local->respondsToSelector("loadFriendPlayersWithCompletionHandler:"))
            {
                local->loadFriendPlayersWithCompletionHandler(
                    [users = *players](const Players* friends, const gamekit::GKError*)
                    { ProcessNonFriendUsersUsingNewAPI(users, friends); });
                return;
            }
            ProcessUsers(players, kUsers, [](const gamekit::GKPlayer& player) { return player.isFriend(); });
        });
}

void PlayerWrapper::ProcessNonFriendUsersUsingNewAPI(const Players& players, const Players* friends)
{
    std::set<std::string> friendIDs;
    if (friends != nullptr)
        for (const std::shared_ptr<gamekit::GKPlayer>& player : *friends)
            if (player != nullptr) friendIDs.insert(player->playerID());
    ProcessUsers(&players, kUsers,
                 [friendIDs](const gamekit::GKPlayer& player)
                 { return friendIDs.count(player.playerID()) != 0; });
}

void PlayerWrapper::ProcessUsers(const Players* players, int condition, const FriendTest& isFriend)
{
    const int count = players != nullptr ? int(players->size()) : 0;
    const bool friends = condition == kFriends;
    GameCenterAttachment attachment;
    if (!attachment.Holds())
    {
        QueueTrigger(condition);
        return;
    }
    GameCenterInvokeStatic(friends ? "ClearFriends" : "ClearUsers", count);
    const auto photos = std::make_shared<PhotoCount>(count);
    for (int i = 0; i < count; ++i)
    {
        const std::shared_ptr<gamekit::GKPlayer>& player = (*players)[size_t(i)];
        GcUserProfileData data{StringOrNull(player->alias()), StringOrNull(player->playerID()),
                               isFriend(*player) ? 1 : 0, CreatePlaceholderImage()};
        GameCenterInvokeStaticStruct(friends ? "SetFriends" : "SetUser", &data, i);
        LoadUserPhotoAsyncAndTriggerCallbackWhenNeeded(player, condition, i, photos);
    }
    if (count == 0) QueueTrigger(condition);
}

bool PlayerWrapper::AuthenticationViewShown()
{
    return gAuthenticationViewShown;
}
