#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Qorvax/ScriptingTypes.h"

namespace gamekit
{
class GKPlayer;
}

// The local player's side of the bridge: authentication, its properties and image, and loading
// friends and other players with their photos. Requests come on the main thread; answers go to
// the managed GameCenterPlatform by name (data directly from handler threads, the ends of
// operations through the callback queue).
class PlayerWrapper
{
public:
    using Players = std::vector<std::shared_ptr<gamekit::GKPlayer>>;
    using FriendTest = std::function<bool(const gamekit::GKPlayer& player)>;
    // Which list a load fills: 1 friends, 0 other players.
    enum Condition
    {
        kUsers = 0,
        kFriends = 1,
    };

    static void Authenticate();
    static bool IsAuthenticated();
    // "" without GameKit or without an alias or identifier.
    static std::string UserName();
    static std::string UserID();
    static bool IsUnderage();
    static ScriptingObjectPtr UserImage();
    static void LoadFriends();
    static void LoadUsers(const std::vector<std::string>& identifiers);

    // The steps of the loads, by the message names of the platform's wrapper class. A null list
    // is what a failed request gives.
    static void LoadUserIds(const std::vector<std::string>* identifiers, int condition);
    static void ProcessUsers(const Players* players, int condition, const FriendTest& isFriend);
    static void ProcessNonFriendUsersUsingNewAPI(const Players& players, const Players* friends);

    // The authentication view is on screen.
    static bool AuthenticationViewShown();
};
