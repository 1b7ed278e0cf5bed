#include "Kits/NativeServices/NativeServices.h"

#include <png.h>

#include <filesystem>
#include <system_error>

#include "Kits/GameKit/GKAchievement.h"
#include "Kits/GameKit/GKLeaderboard.h"
#include "Kits/GameKit/GKPlayer.h"
#include "Kits/NativeServices/CompletionText.h"
#include "Kits/UIKit/RunLoop.h"
#include "Kits/UIKit/Sandbox.h"
#include "Kits/UIKit/SystemLog.h"

namespace nativeservices
{
namespace
{
std::string Optional(const std::optional<std::string>& value)
{
    return value.has_value() ? "'" + *value + "'" : "none";
}

// Written beside the target and moved over it, so a reader never sees half a picture.
bool WritePng(const SharedImage& image, const std::filesystem::path& path)
{
    const std::filesystem::path partial = path.string() + ".partial";
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&png, partial.c_str(), 0, image.rgba.data(), 0, nullptr) == 0)
    {
        uikit::NSLog("native services: the shared picture could not be written (%s)", png.message);
        png_image_free(&png);
        return false;
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    if (error)
    {
        uikit::NSLog("native services: the shared picture could not be stored (%s)", error.message().c_str());
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}
} // namespace

NativeServices& NativeServices::Shared()
{
    static NativeServices services;
    return services;
}

void NativeServices::Post(const char* method, const std::string& text)
{
    PostTo(m_Listener, method, text);
}

void NativeServices::PostTo(const std::string& listener, const char* method, const std::string& text)
{
    if (!m_Sink || listener.empty())
    {
        uikit::NSLog("native services: %s has no listener", method);
        return;
    }
    // As the platform's own answers do, completions come on a later turn of the main run loop:
    // never inside the call that started them, nor inside the delivery of an earlier one.
    uikit::NSRunLoop::mainRunLoop().DispatchAsync(
        [sink = m_Sink, listener, method = std::string(method), text] { sink(listener, method, text); });
}

void NativeServices::Subscribe(const std::string& listenerObject)
{
    Record("subscribe " + listenerObject);
    m_Listener = listenerObject;
}

void NativeServices::RegisterAchievementId(const std::string& id)
{
    Record("register achievement " + id);
    m_AchievementIds.push_back(id);
}

void NativeServices::InitGameCenter()
{
    Record("init game center");
    std::shared_ptr<gamekit::GKLocalPlayer> player = gamekit::GKLocalPlayer::localPlayer();
    if (player == nullptr)
    {
        Post(kSignInFinished, WriteFlag(false));
        return;
    }
    // A signed-in player's achievements load at once, so the game knows which are unfinished.
    player->authenticateWithCompletionHandler([this](const gamekit::GKError* error) {
        Post(kSignInFinished, WriteFlag(error == nullptr));
        if (error == nullptr) LoadAchievements();
    });
}

void NativeServices::ShowLeaderboard(const std::string& leaderboardId, int scope)
{
    Record("show leaderboard " + leaderboardId + " scope " + std::to_string(scope));
}

void NativeServices::ShowAchievements()
{
    Record("show achievements");
}

void NativeServices::ReportScore(const std::string& leaderboardId, int64_t value, int context)
{
    Record("report score " + std::to_string(value) + " to " + leaderboardId + " context " + std::to_string(context));
    gamekit::GKScoreRef score = gamekit::GKScore::alloc();
    if (score == nullptr)
    {
        Post(kScoreReported, WriteFlag(false));
        return;
    }
    score->initWithLeaderboardIdentifier(leaderboardId);
    score->value = value;
    score->reportScoreWithCompletionHandler(
        [this](const gamekit::GKError* error) { Post(kScoreReported, WriteFlag(error == nullptr)); });
}

void NativeServices::SubmitAchievement(const std::string& id, float percent)
{
    Record("submit achievement " + id + " " + WritePercent(percent));
    const AchievementProgress progress{id, percent};
    gamekit::GKAchievement achievement(id);
    achievement.percentComplete = percent;
    achievement.reportAchievementWithCompletionHandler([this, progress](const gamekit::GKError* error) {
        Post(kAchievementReported, WriteAchievementReported(error == nullptr, progress));
    });
}

void NativeServices::LoadAchievements()
{
    Record("load achievements");
    gamekit::GKAchievement::loadAchievementsWithCompletionHandler(
        [this](const std::vector<gamekit::GKAchievementRef>* achievements, const gamekit::GKError* error) {
            std::vector<AchievementProgress> loaded;
            if (error == nullptr && achievements != nullptr)
                for (const gamekit::GKAchievementRef& achievement : *achievements)
                    loaded.push_back({achievement->identifier, static_cast<float>(achievement->percentComplete)});
            Post(kAchievementsLoaded, WriteAchievementsLoaded(error == nullptr, loaded));
        });
}

void NativeServices::LoadLeaderboardInfo(const std::string& leaderboardId)
{
    Record("load leaderboard info " + leaderboardId);
}

void NativeServices::ShowNativeAlert(const std::string& title, const std::string& message)
{
    Record("alert " + title + ": " + message);
}

void NativeServices::ShowDialog(const std::string& title, const std::string& message, const std::string& firstButton,
                                const std::string& secondButton, const std::string& listenerObject)
{
    Record("dialog '" + title + "': '" + message + "' [" + firstButton + "|" + secondButton + "] to " + listenerObject);
    const bool choice = m_NextDialogChoice;
    m_NextDialogChoice = true;
    PostTo(listenerObject, kDialogResult, WriteFlag(choice));
}

bool NativeServices::QueryPermission(int code)
{
    Record("query permission " + std::to_string(code));
    return false;
}

void NativeServices::RequestPermissions(const std::vector<int>& codes)
{
    std::string call = "request permissions";
    for (int code : codes)
    {
        call += ' ';
        call += std::to_string(code);
    }
    Record(call);
}

std::string NativeServices::ShareFolder() const
{
    if (!m_ShareFolder.empty())
        return m_ShareFolder;
    return (std::filesystem::path(uikit::NSHomeDirectory()) / "tmp" / "Shares").string();
}

bool NativeServices::Share(const std::string& text, const std::optional<std::string>& extra, const SharedImage& image)
{
    std::string call = "share '" + text + "' extra " + Optional(extra) + " " + std::to_string(image.width) + "x" +
                       std::to_string(image.height);
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() / 4 / static_cast<size_t>(image.width) != static_cast<size_t>(image.height) ||
        image.rgba.size() % (4 * static_cast<size_t>(image.width)) != 0)
    {
        Record(call + " refused");
        uikit::NSLog("native services: a shared picture of %dx%d does not match its %zu bytes", image.width,
                     image.height, image.rgba.size());
        return false;
    }
    const std::filesystem::path folder = ShareFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string name = "share-" + std::to_string(++m_Shares) + ".png";
    if (error || !WritePng(image, folder / name))
    {
        Record(call + " failed");
        if (error)
            uikit::NSLog("native services: the share folder cannot be made (%s)", error.message().c_str());
        return false;
    }
    Record(call + " as " + name);
    return true;
}

void NativeServices::ReportEvent(const std::string& name, const std::string& value)
{
    Record("report event " + name + " '" + value + "'");
}

void NativeServices::StartMobileServices()
{
    Record("start mobile services");
}

void NativeServices::SendMobileEvent(const std::string& name, const std::optional<std::string>& value)
{
    Record("mobile event " + name + " " + Optional(value));
}

void NativeServices::Reset()
{
    *this = NativeServices();
}
} // namespace nativeservices
