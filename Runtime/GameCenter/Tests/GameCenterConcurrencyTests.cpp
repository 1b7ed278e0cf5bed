// Handlers on the service's worker threads against the frames that deliver the queue: photos,
// description images and achievement reports finish on several threads at once, each load ends
// after its own data, and the cache and the counts lose nothing.
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/GameCenter/AchievementWrapper.h"
#include "Runtime/GameCenter/PlayerWrapper.h"
#include "Runtime/GameCenter/Tests/GameCenterTestSupport.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Textures/Texture2D.h"

namespace gamecenter_tests
{
namespace
{
using Platform = gc::GameCenterPlatform;
constexpr int kFriends = 6;
constexpr int kAchievements = 6;

int PhotoWidth(TovraEngine::Texture* image)
{
    auto* texture =
        dynamic_cast<Texture2D*>(ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(image)));
    return texture != nullptr ? texture->GetDataWidth() : 0;
}

// Counts, when the friends' load ends, how many friends have their photo already.
class FriendsChecker : public qorvax::Object
{
public:
    static void OnFriends(bool result)
    {
        int photos = 0;
        for (int32_t i = 0; Platform::s_FriendsCache != nullptr && i < Platform::s_FriendsCache->Length();
             ++i)
            photos += (*Platform::s_FriendsCache)[i] != nullptr &&
                      PhotoWidth((*Platform::s_FriendsCache)[i]->m_Image) == i + 1;
        Hear(std::string("friends ") + (result ? "true" : "false") + " with " + std::to_string(photos) +
             " photos");
    }
    QORVAX_CLASS(FriendsChecker, qorvax::Object, "GameCenterTests.dll", "GameCenterTests", "FriendsChecker")
    {
        c.Method("OnFriends", &FriendsChecker::OnFriends);
    }
};

class GameCenterConcurrency : public GameCenterTest
{
protected:
    gamekit::GameCenterService::Options ServiceOptions() override
    {
        gamekit::GameCenterService::Options options = GameCenterTest::ServiceOptions();
        options.handlers = gamekit::HandlerThread::kWorkers;
        options.workerThreads = 3;
        return options;
    }
};

TEST_F(GameCenterConcurrency, WorkerHandlersAgainstTheFramesDelivery)
{
    service->SetLocalPlayer({"G:0", "Ann", PhotoPng(2, 2, 0)});
    service->SetAuthenticated(true);
    std::vector<std::string> ids;
    for (int i = 0; i < kFriends; ++i)
    {
        ids.push_back("G:" + std::to_string(i + 1));
        service->AddPlayer({ids.back(), "Friend " + std::to_string(i), PhotoPng(i + 1, 2, i)}, true);
    }
    for (int i = 0; i < kAchievements; ++i)
        service->AddAchievement({"a" + std::to_string(i), "A", "", "", false, 1, PhotoPng(1, 1, i), 0, 0});
    Platform::s_FriendsCallback = static_cast<gc::GameCenterResultCallback*>(
        qorvax::DelegateCreate(qorvax::ClassOf<gc::GameCenterResultCallback>(), nullptr,
                               qorvax::ClassOf<FriendsChecker>()->GetMethod("OnFriends")));
    Platform::s_UsersCallback = Listen<gc::GameCenterUserProfilesCallback>("OnUsers");
    Platform::s_ProgressCallback = Listen<gc::GameCenterResultCallback>("OnProgress");
    Platform::s_AchievementDescriptionLoaderCallback =
        Listen<gc::GameCenterDescriptionsCallback>("OnDescriptions");

    PlayerWrapper::LoadFriends();
    PlayerWrapper::LoadUsers(ids);
    AchievementWrapper::LoadAchievementDescriptions();
    for (int i = 0; i < kAchievements; ++i)
        AchievementWrapper::ReportProgress(10 + i, "a" + std::to_string(i));

    std::string descriptions = "descriptions";
    for (int i = 0; i < kAchievements; ++i)
        descriptions += " a" + std::to_string(i) + "+image";
    const std::vector<std::string> expected = {"friends true with 6 photos", "users 6", descriptions};
    std::vector<std::string> heard;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int progress = 0;
    while ((heard.size() < expected.size() || progress < kAchievements) &&
           std::chrono::steady_clock::now() < deadline)
    {
        Frames(1);
        for (const std::string& line : TakeHeard())
        {
            if (line == "progress true")
                ++progress;
            else
                heard.push_back(line);
        }
        qorvax::BlockingRegion([] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
    }
    WaitForHandlers();
    std::sort(heard.begin(), heard.end());
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(heard, sorted);
    EXPECT_EQ(progress, kAchievements);
    for (int i = 0; i < kAchievements; ++i)
        EXPECT_EQ(AchievementWrapper::CachedPercent("a" + std::to_string(i)), double(10 + i)) << i;
    for (int i = 0; i < kFriends; ++i)
        EXPECT_EQ(PhotoWidth((*Platform::s_UsersCache)[i]->m_Image), i + 1) << i;
}
} // namespace
} // namespace gamecenter_tests
