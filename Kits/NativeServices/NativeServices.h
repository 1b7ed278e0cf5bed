#pragma once
// The native-services plug-in: Game Center over the installed game service (Kits/GameKit), the
// native alert and dialog, platform permissions, sharing, event reports and the mobile-services
// manager. Completions go out as messages "call METHOD of the object named LISTENER with
// TEXT" through the sink the host installs (the player's native-to-script queue), on a later turn
// of the main run loop than the call that started them. Every call is recorded.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nativeservices
{
using MessageSink = std::function<void(const std::string& object, const std::string& method, const std::string& text)>;

// The completion messages, their texts as CompletionText.h writes them: "OnSignInFinished" and
// "OnScoreReported" a flag; "OnAchievementReported" the flag and the achievement;
// "OnAchievementsLoaded" the flag and the achievements. A dialog's answer goes to the object it
// names as "OnDialogResult" with the flag of the first button.
inline constexpr const char* kSignInFinished = "OnSignInFinished";
inline constexpr const char* kScoreReported = "OnScoreReported";
inline constexpr const char* kAchievementReported = "OnAchievementReported";
inline constexpr const char* kAchievementsLoaded = "OnAchievementsLoaded";
inline constexpr const char* kDialogResult = "OnDialogResult";

// A picture handed to the share sheet: rows from the top, four bytes a pixel (RGBA).
struct SharedImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

class NativeServices
{
public:
    static NativeServices& Shared();

    // Where completions go; none drops them (logged).
    void SetMessageSink(MessageSink sink) { m_Sink = std::move(sink); }
    // The object whose components hear the four completions (an empty name unsubscribes).
    void Subscribe(const std::string& listenerObject);

    void RegisterAchievementId(const std::string& id);
    // Signs the local player in; the sign-in completion follows, and on success the loaded
    // achievements' completion.
    void InitGameCenter();
    void ShowLeaderboard(const std::string& leaderboardId, int scope);
    void ShowAchievements();
    void ReportScore(const std::string& leaderboardId, int64_t value, int context);
    void SubmitAchievement(const std::string& id, float percent);
    void LoadAchievements();
    void LoadLeaderboardInfo(const std::string& leaderboardId);
    void ShowNativeAlert(const std::string& title, const std::string& message);

    // A two-button dialog; its answer goes to the listener object a frame later. The viewer's
    // choice is scripted (the first button unless told otherwise, once).
    void ShowDialog(const std::string& title, const std::string& message, const std::string& firstButton,
                    const std::string& secondButton, const std::string& listenerObject);
    void SetNextDialogChoice(bool firstButton) { m_NextDialogChoice = firstButton; }

    // The permission services have no effect on this platform: the query answers "not granted".
    bool QueryPermission(int code);
    void RequestPermissions(const std::vector<int>& codes);

    // The share sheet: the picture is written as a PNG into the share folder (share-N.png, N
    // counting from 1; the name never comes from the caller). False, logged, for a picture whose
    // size does not match its bytes or a folder that cannot be written.
    bool Share(const std::string& text, const std::optional<std::string>& extra, const SharedImage& image);
    // The folder shares are written to: by default "tmp/Shares" of the sandbox home.
    void SetShareFolder(const std::string& folder) { m_ShareFolder = folder; }
    std::string ShareFolder() const;

    // The event report service and the mobile-services manager: recorded, no other effect.
    void ReportEvent(const std::string& name, const std::string& value);
    void StartMobileServices();
    void SendMobileEvent(const std::string& name, const std::optional<std::string>& value);

    const std::vector<std::string>& Calls() const { return m_Calls; }
    const std::vector<std::string>& RegisteredAchievementIds() const { return m_AchievementIds; }
    void Reset();

private:
    void Post(const char* method, const std::string& text);
    void PostTo(const std::string& listener, const char* method, const std::string& text);
    void Record(std::string call) { m_Calls.push_back(std::move(call)); }

    MessageSink m_Sink;
    std::string m_Listener;
    std::vector<std::string> m_AchievementIds;
    std::vector<std::string> m_Calls;
    bool m_NextDialogChoice = true;
    std::string m_ShareFolder;
    int m_Shares = 0;
};
} // namespace nativeservices
