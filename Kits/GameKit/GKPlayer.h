#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Kits/GameKit/GKError.h"
#include "Kits/GameKit/GameCenterService.h"
#include "Kits/UIKit/Views.h"

// Players: any player the service knows, and the local player with its sign-in and friends.
// Objects are shared and keep their service; requests made after it went do nothing.
namespace gamekit
{
class GKPlayer;
using GKPlayerRef = std::shared_ptr<GKPlayer>;
using PlayersHandler = std::function<void(const std::vector<GKPlayerRef>* players, const GKError* error)>;
using PhotoHandler = std::function<void(std::shared_ptr<uikit::UIImage> photo, const GKError* error)>;

class GKPlayer
{
public:
    GKPlayer(std::weak_ptr<GameCenterService> service, PlayerRecord record, bool isFriend);
    virtual ~GKPlayer() = default;

    virtual std::string playerID() const { return m_Record.playerID; }
    virtual std::string alias() const { return m_Record.alias; }
    // Whether the local player counts this player as a friend (the older API's property).
    bool isFriend() const { return m_IsFriend; }
    virtual bool respondsToSelector(const std::string& selector) const;

    // The photo (size 0 small, 1 normal): the image, nothing for a player without one, or an
    // error for a photo that is not an image.
    void loadPhotoForSize(int size, PhotoHandler handler);

    // The players of those identifiers the service knows, in that order (unknown ones left out);
    // an error when it knows none of them.
    static void loadPlayersForIdentifiers(const std::vector<std::string>& identifiers,
                                          PlayersHandler handler);

protected:
    std::weak_ptr<GameCenterService> m_Service;

private:
    PlayerRecord m_Record;
    bool m_IsFriend;
};

class GKLocalPlayer : public GKPlayer
{
public:
    explicit GKLocalPlayer(std::weak_ptr<GameCenterService> service);
    // The installed service's local player; null without a service.
    static std::shared_ptr<GKLocalPlayer> localPlayer();

    std::string playerID() const override;
    std::string alias() const override;
    bool isAuthenticated() const;
    bool isUnderage() const;
    bool respondsToSelector(const std::string& selector) const override;

    // Signs in (SignIn says how). The handler hears a sheet to present (view controller, no
    // error), then, once the sheet is closed or at once, the end: no view controller, and an error
    // unless signed in. Already signed in, it hears (null, null) at once.
    void setAuthenticateHandler(
        std::function<void(uikit::UIViewController* viewController, const GKError* error)> handler);
    // The older sign-in: the framework presents its sheet itself; the handler hears the end only.
    void authenticateWithCompletionHandler(std::function<void(const GKError* error)> handler);

    void loadFriendPlayersWithCompletionHandler(PlayersHandler handler);
    void loadFriendsWithCompletionHandler(
        std::function<void(const std::vector<std::string>* identifiers, const GKError* error)> handler);
};
} // namespace gamekit
