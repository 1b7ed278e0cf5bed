#pragma once
// The native-services plug-in: Game Center over the installed game service (Kits/GameKit) and the
// native alert. Completions go out as messages "call METHOD of the object named LISTENER with
// TEXT" through the sink the host installs (the player's native-to-script queue, delivered in a
// later frame), never from inside the call that started them. Every call is recorded.
#include <functional>
#include <string>
#include <vector>

namespace nativeservices
{
using MessageSink = std::function<void(const std::string& object, const std::string& method, const std::string& text)>;

// The completion messages and their texts ("1" success, "0" failure):
// "OnSignInFinished" OK; "OnScoreReported" OK; "OnAchievementReported" OK TAB PERCENT TAB ID;
// "OnAchievementsLoaded" OK, then one line per achievement: PERCENT TAB ID.
inline constexpr const char* kSignInFinished = "OnSignInFinished";
inline constexpr const char* kScoreReported = "OnScoreReported";
inline constexpr const char* kAchievementReported = "OnAchievementReported";
inline constexpr const char* kAchievementsLoaded = "OnAchievementsLoaded";

class NativeServices
{
public:
    static NativeServices& Shared();

    // Where completions go; none drops them (logged).
    void SetMessageSink(MessageSink sink) { m_Sink = std::move(sink); }
    // The object whose components hear the four completions (an empty name unsubscribes).
    void Subscribe(const std::string& listenerObject);

    void RegisterAchievementId(const std::string& id);
    // Signs the local player in; the sign-in completion follows.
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

    const std::vector<std::string>& Calls() const { return m_Calls; }
    const std::vector<std::string>& RegisteredAchievementIds() const { return m_AchievementIds; }
    void Reset();

private:
    void Post(const char* method, const std::string& text);
    void Record(std::string call) { m_Calls.push_back(std::move(call)); }

    MessageSink m_Sink;
    std::string m_Listener;
    std::vector<std::string> m_AchievementIds;
    std::vector<std::string> m_Calls;
};
} // namespace nativeservices
