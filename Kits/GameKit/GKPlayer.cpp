#include "Kits/GameKit/GKPlayer.h"

#include <algorithm>

namespace gamekit
{
namespace
{
std::string Joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ",") + item;
    return text;
}

std::vector<GKPlayerRef> PlayersOf(const std::shared_ptr<GameCenterService>& service,
                                   const std::vector<std::string>& ids)
{
    const std::vector<std::string> friends = service->FriendIDs();
    std::vector<GKPlayerRef> players;
    for (const std::string& id : ids)
        if (std::optional<PlayerRecord> record = service->FindPlayer(id))
        {
            const bool isFriend = std::find(friends.begin(), friends.end(), id) != friends.end();
            players.push_back(std::make_shared<GKPlayer>(service, std::move(*record), isFriend));
        }
    return players;
}
} // namespace

GKPlayer::GKPlayer(std::weak_ptr<GameCenterService> service, PlayerRecord record, bool isFriend)
    : m_Service(std::move(service)), m_Record(std::move(record)), m_IsFriend(isFriend)
{
}

bool GKPlayer::respondsToSelector(const std::string& selector) const
{
    return selector == "loadPhotoForSize:withCompletionHandler:" || selector == "playerID" ||
           selector == "alias";
}

void GKPlayer::loadPhotoForSize(int size, PhotoHandler handler)
{
    const std::shared_ptr<GameCenterService> service = m_Service.lock();
    if (service == nullptr) return;
    const std::string id = playerID();
    service->Record("loadPhoto " + id + " size " + std::to_string(size));
    GKErrorRef error = service->TakeFailure("loadPhoto");
    std::shared_ptr<uikit::UIImage> photo;
    if (error == nullptr)
    {
        const std::optional<PlayerRecord> record = service->FindPlayer(id);
        if (record && !record->photo.empty())
        {
            photo = uikit::UIImage::imageWithData(record->photo);
            if (photo == nullptr)
                error = MakeError(GKErrorUnknown, "The photo of " + id + " is not an image.");
        }
    }
    service->Complete([handler = std::move(handler), photo, error] { handler(photo, error.get()); });
}

void GKPlayer::loadPlayersForIdentifiers(const std::vector<std::string>& identifiers, PlayersHandler handler)
{
    const std::shared_ptr<GameCenterService> service = InstalledService();
    if (service == nullptr) return;
    service->Record("loadPlayers " + Joined(identifiers));
    GKErrorRef error = service->TakeFailure("loadPlayers");
    auto players = std::make_shared<std::vector<GKPlayerRef>>();
    if (error == nullptr)
    {
        *players = PlayersOf(service, identifiers);
        if (players->empty())
            error =
                MakeError(GKErrorInvalidParameter, "None of the players " + Joined(identifiers) + " exists.");
    }
    service->Complete([handler = std::move(handler), players, error]
                      { handler(error == nullptr ? players.get() : nullptr, error.get()); });
}

GKLocalPlayer::GKLocalPlayer(std::weak_ptr<GameCenterService> service)
    : GKPlayer(std::move(service), {}, false)
{
}

std::shared_ptr<GKLocalPlayer> GKLocalPlayer::localPlayer()
{
    const std::shared_ptr<GameCenterService> service = InstalledService();
    return service != nullptr ? service->LocalPlayerObject() : nullptr;
}

std::string GKLocalPlayer::playerID() const
{
    const std::shared_ptr<GameCenterService> service = m_Service.lock();
    return service != nullptr ? service->LocalPlayer().playerID : std::string();
}

std::string GKLocalPlayer::alias() const
{
    const std::shared_ptr<GameCenterService> service = m_Service.lock();
    return service != nullptr ? service->LocalPlayer().alias : std::string();
}

bool GKLocalPlayer::isAuthenticated() const
{
    const std::shared_ptr<GameCenterService> service = m_Service.lock();
    return service != nullptr && service->IsAuthenticated();
}

bool GKLocalPlayer::isUnderage() const
{
    const std::shared_ptr<GameCenterService> service = m_Service.lock();
    return service != nullptr && service->IsUnderage();
}

bool GKLocalPlayer::respondsToSelector(const std::string& selector) const
{
    const std::shared_ptr<GameCenterService> service = m_Service.lock();
    if (service == nullptr) return false;
    const FrameworkShape& shape = service->options().framework;
    if (selector == "setAuthenticateHandler:") return shape.authenticateHandler;
    if (selector == "loadFriendPlayersWithCompletionHandler:") return shape.playerObjects;
    return selector == "authenticateWithCompletionHandler:" ||
           selector == "loadFriendsWithCompletionHandler:" || selector == "isAuthenticated" ||
           selector == "isUnderage" || GKPlayer::respondsToSelector(selector);
}

void GKLocalPlayer::setAuthenticateHandler(
    std::function<void(uikit::UIViewController*, const GKError*)> handler)
{
    const std::shared_ptr<GameCenterService> service = m_Service.lock();
    if (service == nullptr || !handler) return;
    service->Record("authenticate (handler)");
    service->BeginSignIn(std::move(handler), false);
}

void GKLocalPlayer::authenticateWithCompletionHandler(std::function<void(const GKError*)> handler)
{
    const std::shared_ptr<GameCenterService> service = m_Service.lock();
    if (service == nullptr) return;
    service->Record("authenticate (completion)");
    service->BeginSignIn(
        [handler = std::move(handler)](uikit::UIViewController*, const GKError* error)
        {
            if (handler) handler(error);
        },
        true);
}

void GKLocalPlayer::loadFriendPlayersWithCompletionHandler(PlayersHandler handler)
{
    const std::shared_ptr<GameCenterService> service = m_Service.lock();
    if (service == nullptr) return;
    service->Record("loadFriendPlayers");
    GKErrorRef error = service->TakeFailure("loadFriends");
    if (error == nullptr && !service->IsAuthenticated()) error = service->NotAuthenticatedError();
    auto players = std::make_shared<std::vector<GKPlayerRef>>();
    if (error == nullptr) *players = PlayersOf(service, service->FriendIDs());
    service->Complete([handler = std::move(handler), players, error]
                      { handler(error == nullptr ? players.get() : nullptr, error.get()); });
}

void GKLocalPlayer::loadFriendsWithCompletionHandler(
    std::function<void(const std::vector<std::string>*, const GKError*)> handler)
{
    const std::shared_ptr<GameCenterService> service = m_Service.lock();
    if (service == nullptr) return;
    service->Record("loadFriends");
    GKErrorRef error = service->TakeFailure("loadFriends");
    if (error == nullptr && !service->IsAuthenticated()) error = service->NotAuthenticatedError();
    auto ids = std::make_shared<std::vector<std::string>>();
    if (error == nullptr) *ids = service->FriendIDs();
    service->Complete([handler = std::move(handler), ids, error]
                      { handler(error == nullptr ? ids.get() : nullptr, error.get()); });
}
} // namespace gamekit
