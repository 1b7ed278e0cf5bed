// The bridge as the player runs it: requests made by a script's frame, their ends reaching the
// scripts one per player-loop frame in the order they were queued, and the friends' photos as
// textures holding the photos' pixels.
#include <string>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GameCenter/AchievementWrapper.h"
#include "Runtime/GameCenter/LeaderboardWrapper.h"
#include "Runtime/GameCenter/PlayerWrapper.h"
#include "Runtime/GameCenter/Tests/GameCenterTestSupport.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Textures/Texture2D.h"

namespace gamecenter_tests
{
namespace
{
using Platform = gc::GameCenterPlatform;

class GameCenterEndToEnd : public GameCenterTest
{
};

// The photo's pixels as the texture keeps them, bottom row first.
std::vector<uint32_t> PhotoAsTexture(int width, int height, int seed)
{
    std::vector<uint32_t> pixels;
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(PhotoPixel(seed, x, y));
    return pixels;
}

std::vector<uint32_t> TexturePixels(TovraEngine::Texture* managed)
{
    auto* texture =
        dynamic_cast<Texture2D*>(ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(managed)));
    if (texture == nullptr) return {};
    std::vector<ColorRGBA32> colors(size_t(texture->GetDataWidth() * texture->GetDataHeight()));
    if (!texture->GetPixels32(0, colors.data(), int(colors.size()))) return {};
    std::vector<uint32_t> pixels;
    for (const ColorRGBA32& c : colors)
        pixels.push_back(uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a);
    return pixels;
}

TEST_F(GameCenterEndToEnd, QueuedResultsArriveOnePerFrameAndFriendsCarryTheirPhotos)
{
    service->SetLocalPlayer({"G:1", "Ann", PhotoPng(4, 3, 1)});
    service->SetAuthenticated(true);
    service->AddPlayer({"G:2", "Bo", PhotoPng(3, 2, 2)}, true);
    service->AddPlayer({"G:3", "Cy", PhotoPng(2, 2, 3)}, true);
    service->AddLeaderboard(
        {"board.main", "Main", {{"G:2", 300, kNow - 60}, {"G:3", 500, kNow - 50}, {"G:4", 100, kNow - 40}}});
    service->AddAchievement({"win", "Win", "Won", "Not yet", false, 10, {}, 0, 0});
    Platform::s_AuthenticateCallback = Listen<gc::GameCenterResultCallback>("OnAuthenticate");
    Platform::s_FriendsCallback = Listen<gc::GameCenterResultCallback>("OnFriends");
    Platform::s_ScoreCallback = Listen<gc::GameCenterResultCallback>("OnScore");
    Platform::s_LeaderboardCallback = Listen<gc::GameCenterResultCallback>("OnLeaderboard");
    Platform::s_ProgressCallback = Listen<gc::GameCenterResultCallback>("OnProgress");
    Platform::s_UsersCallback = Listen<gc::GameCenterUserProfilesCallback>("OnUsers");

    PlayerWrapper::Authenticate();
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"authenticate true"}) << "signed in already: at once";
    PlayerWrapper::LoadFriends();
    LeaderboardWrapper::ReportScore(400, "board.main");
    ScriptingObjectPtr board = reinterpret_cast<ScriptingObjectPtr>(qorvax::New<RecordingLeaderboard>());
    LeaderboardWrapper::LoadScoresForObject(board, "board.main", 1, 10, 0, 2);
    AchievementWrapper::ReportProgress(50, "win");
    PlayerWrapper::LoadUsers({"G:3"});
    EXPECT_EQ(TakeHeard(),
              (std::vector<std::string>{"SetScores G:3:500/0#1 G:1:400/0#2 G:2:300/0#3 G:4:100/0#4",
                                        "SetLocalScore G:1:400/0#2", "SetMaxRange 4", "SetTitle Main"}))
        << "a load's data comes directly";

    const std::vector<std::string> perFrame = {"friends true", "score true", "leaderboard true",
                                               "progress true", "users 1"};
    for (int frame = 0; frame < 10; ++frame)
    {
        PlayerLoop();
        const std::vector<std::string> heard = TakeHeard();
        if (frame < int(perFrame.size()))
            EXPECT_EQ(heard, std::vector<std::string>{perFrame[size_t(frame)]}) << "frame " << frame;
        else
            EXPECT_TRUE(heard.empty()) << "frame " << frame;
    }

    ASSERT_NE(Platform::m_LocalUser, nullptr);
    qorvax::Array<social::SocialUserProfile*>* friends = Platform::m_LocalUser->m_Friends;
    ASSERT_NE(friends, nullptr);
    ASSERT_EQ(friends->Length(), 2);
    EXPECT_EQ(qorvax::StringToUTF8((*friends)[0]->m_UserName), "Bo");
    EXPECT_EQ(TexturePixels((*friends)[0]->m_Image), PhotoAsTexture(3, 2, 2));
    EXPECT_EQ(qorvax::StringToUTF8((*friends)[1]->m_UserName), "Cy");
    EXPECT_EQ(TexturePixels((*friends)[1]->m_Image), PhotoAsTexture(2, 2, 3));
    LeaderboardWrapper::Dispose(board);
}

// A managed exception in a direct delivery reaches the log.
TEST_F(GameCenterEndToEnd, AnExceptionOfADirectDeliveryIsLogged)
{
    service->SetLocalPlayer({"G:1", "Ann", {}});
    service->SetAuthenticated(true);
    Platform::s_AuthenticateCallback = Listen<gc::GameCenterResultCallback>("Raises");
    std::vector<std::string> logged;
    struct Capture
    {
        static void Record(const char* message, const char*, int, bool)
        {
            Hear(std::string("log ") + message);
        }
    };
    GetGlobalCallbacks().logMessage.Register(&Capture::Record);
    PlayerWrapper::Authenticate();
    GetGlobalCallbacks().logMessage.Unregister(&Capture::Record);
    const std::vector<std::string> heard = TakeHeard();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NE(heard[0].find("InvalidOperationException: the listener gave up"), std::string::npos)
        << heard[0];
}
} // namespace
} // namespace gamecenter_tests
