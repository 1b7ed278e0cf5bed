// The player side of the bridge: signing in (at once, through the sign-in sheet in both APIs,
// already signed in), the local player's image, friends and other players with their photos, and
// the queue that hands the ends of operations to scripts one frame at a time.
#include <string>
#include <vector>

#include "Kits/GameKit/GKPlayer.h"
#include "Kits/UIKit/SystemLog.h"
#include "Kits/UIKit/UIApplication.h"
#include "Runtime/GameCenter/AchievementWrapper.h"
#include "Runtime/GameCenter/GameCenterState.h"
#include "Runtime/GameCenter/LeaderboardWrapper.h"
#include "Runtime/GameCenter/PlayerWrapper.h"
#include "Runtime/GameCenter/Tests/GameCenterTestSupport.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Textures/Texture2D.h"

namespace gamecenter_tests
{
namespace
{
using Platform = gc::GameCenterPlatform;

Texture2D* NativeTexture(ScriptingObjectPtr managed)
{
    return dynamic_cast<Texture2D*>(ScriptingObjectGetCachedPtr(managed));
}

Texture2D* NativeTexture(TovraEngine::Texture* managed)
{
    return NativeTexture(reinterpret_cast<ScriptingObjectPtr>(managed));
}

// The application's window and root view controller, which screens are presented on.
class ShownApplication
{
public:
    ShownApplication() : window(uikit::CGRectMake(0, 0, 320, 480))
    {
        window.setRootViewController(&root);
        window.makeKeyAndVisible();
    }
    ~ShownApplication() { uikit::UIApplication::sharedApplication().SetKeyWindow(nullptr); }
    uikit::UIWindow window;
    uikit::UIViewController root;
};

class GameCenterPlayers : public GameCenterTest
{
};

TEST_F(GameCenterPlayers, SignedInAlreadyTheAnswerComesAtOnce)
{
    Populate();
    Platform::s_AuthenticateCallback = Listen<gc::GameCenterResultCallback>("OnAuthenticate");
    PlayerWrapper::Authenticate();
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"authenticate true"});
    EXPECT_EQ(Queued(), 0);
    ASSERT_NE(Platform::m_LocalUser, nullptr);
    EXPECT_EQ(qorvax::StringToUTF8(Platform::m_LocalUser->m_UserName), "Ann");
    EXPECT_EQ(qorvax::StringToUTF8(Platform::m_LocalUser->m_ID), "G:1");
    EXPECT_TRUE(Platform::m_LocalUser->m_Authenticated);
}

// Each way a sign-in goes, in both APIs: the sheet on the root view controller, then the answer
// through the queue once the photo is the local user's image.
TEST_F(GameCenterPlayers, SigningInAnswersThroughTheQueue)
{
    struct Case
    {
        gamekit::SignIn signIn;
        bool sheet;
        const char* heard;
    };
    const Case cases[] = {{gamekit::SignIn::kAtOnce, false, "authenticate true"},
                          {gamekit::SignIn::kFails, false, "authenticate false"},
                          {gamekit::SignIn::kSheetSignsIn, true, "authenticate true"},
                          {gamekit::SignIn::kSheetCancelled, true, "authenticate false"}};
    ShownApplication application;
    Populate();
    for (const Case& c : cases)
    {
        service->SetAuthenticated(false);
        service->SetNextSignIn(c.signIn);
        SetLocalUserImage(nullptr);
        Platform::s_AuthenticateCallback = Listen<gc::GameCenterResultCallback>("OnAuthenticate");
        PlayerWrapper::Authenticate();
        EXPECT_EQ(application.root.presentedViewController() != nullptr, c.sheet);
        EXPECT_EQ(PlayerWrapper::AuthenticationViewShown(), c.sheet);
        if (c.sheet)
        {
            EXPECT_EQ(Queued(), 0) << "nothing until the sheet closes";
            service->FinishSignInSheet();
        }
        EXPECT_EQ(application.root.presentedViewController(), nullptr);
        EXPECT_FALSE(PlayerWrapper::AuthenticationViewShown());
        EXPECT_TRUE(TakeHeard().empty());
        ASSERT_EQ(Queued(), 1);
        Frames(1);
        EXPECT_EQ(TakeHeard(), std::vector<std::string>{c.heard});
        const bool signedIn = std::string(c.heard) == "authenticate true";
        EXPECT_EQ(Platform::m_LocalUser->m_Authenticated, signedIn);
        if (!signedIn) continue;
        Texture2D* image = NativeTexture(GetLocalUserImage());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetDataWidth(), 4) << "the photo";
        EXPECT_EQ(image->GetDataHeight(), 3);
        EXPECT_EQ(NativeTexture(Platform::m_LocalUser->m_Image), image);
    }
}

TEST_F(GameCenterPlayers, TheUserImageBeforeSigningInIsANewPlaceholderEachTime)
{
    Populate();
    service->SetAuthenticated(false);
    ScriptingObjectPtr first = PlayerWrapper::UserImage();
    ScriptingObjectPtr second = PlayerWrapper::UserImage();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(GetLocalUserImage(), second) << "kept as the local user image";
    for (ScriptingObjectPtr image : {first, second})
    {
        Texture2D* texture = NativeTexture(image);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetDataWidth(), 76);
        EXPECT_EQ(texture->GetDataHeight(), 76);
        EXPECT_EQ(texture->GetTextureFormat(), 5);
        EXPECT_FALSE(texture->HasMipMap());
    }
    service->SetAuthenticated(true);
    EXPECT_EQ(PlayerWrapper::UserImage(), second) << "signed in, the stored image";
}

TEST_F(GameCenterPlayers, ThreeQueuedResultsAreDeliveredOverThreeFrames)
{
    Populate();
    Platform::s_ScoreCallback = Listen<gc::GameCenterResultCallback>("OnScore");
    Platform::s_ResetAchievements = Listen<gc::GameCenterResultCallback>("OnReset");
    Platform::s_ProgressCallback = Listen<gc::GameCenterResultCallback>("OnProgress");
    LeaderboardWrapper::ReportScore(10, "board.main");
    AchievementWrapper::ResetAchievements();
    LeaderboardWrapper::ReportScore(10, "board.none");
    EXPECT_EQ(Queued(), 3);
    const std::vector<std::string> expected = {"score true", "reset true", "score false"};
    for (const std::string& line : expected)
    {
        Frames(1);
        EXPECT_EQ(TakeHeard(), std::vector<std::string>{line});
    }
    Frames(1);
    EXPECT_TRUE(TakeHeard().empty());
}

// Friends of an empty list, in both generations: the newer clears the list directly and ends
// through the queue; the older only ends.
TEST_F(GameCenterPlayers, AnEmptyFriendListClearsAtOnceAndEndsOnALaterFrame)
{
    service->SetLocalPlayer({"G:1", "Ann", {}});
    service->SetAuthenticated(true);
    Platform::s_FriendsCallback = Listen<gc::GameCenterResultCallback>("OnFriends");
    Platform::s_FriendsCache = qorvax::NewArray<social::SocialUserProfile*>(2);
    PlayerWrapper::LoadFriends();
    EXPECT_EQ(Platform::s_FriendsCache->Length(), 0) << "ClearFriends(0) came directly";
    EXPECT_TRUE(TakeHeard().empty());
    EXPECT_EQ(Queued(), 1);
    Frames(1);
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"friends true"});
    EXPECT_EQ(service->Calls(), std::vector<std::string>{"loadFriendPlayers"});
}

TEST_F(GameCenterPlayers, FriendsWhileSignedOutAnswerFalseAtOnce)
{
    Populate();
    service->SetAuthenticated(false);
    Platform::s_FriendsCallback = Listen<gc::GameCenterResultCallback>("OnFriends");
    PlayerWrapper::LoadFriends();
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"friends false"});
    EXPECT_EQ(Queued(), 0);
    EXPECT_TRUE(service->Calls().empty());
}

TEST_F(GameCenterPlayers, NoUsersAskedForGiveOnlyTheTrigger)
{
    Populate();
    Platform::s_UsersCallback = Listen<gc::GameCenterUserProfilesCallback>("OnUsers");
    Platform::s_UsersCache = qorvax::NewArray<social::SocialUserProfile*>(3);
    PlayerWrapper::LoadUsers({});
    EXPECT_EQ(Platform::s_UsersCache->Length(), 3) << "no ClearUsers";
    EXPECT_EQ(Queued(), 1);
    Frames(1);
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"users 3"});
    EXPECT_TRUE(service->Calls().empty());
}

// Other players: their profiles with whether they are friends (from the friends' list in the
// newer generation), then their photos; an unknown player is left out, and a photo that is no
// image gives the placeholder and a log line.
TEST_F(GameCenterPlayers, UsersArriveWithTheirFriendshipAndPhotos)
{
    Populate();
    service->AddPlayer({"G:5", "Ed", {'n', 'o', 't', ' ', 'p', 'n', 'g'}}, false);
    std::vector<std::string> logged;
    uikit::SetSystemLogSink([&](const std::string& line) { logged.push_back(line); });
    Platform::s_UsersCallback = Listen<gc::GameCenterUserProfilesCallback>("OnUsers");
    PlayerWrapper::LoadUsers({"G:2", "G:9", "G:5"});
    uikit::SetSystemLogSink(nullptr);
    qorvax::Array<social::SocialUserProfile*>* users = Platform::s_UsersCache;
    ASSERT_NE(users, nullptr);
    ASSERT_EQ(users->Length(), 2);
    EXPECT_EQ(qorvax::StringToUTF8((*users)[0]->m_UserName), "Bo");
    EXPECT_TRUE((*users)[0]->m_IsFriend);
    EXPECT_EQ(qorvax::StringToUTF8((*users)[1]->m_ID), "G:5");
    EXPECT_FALSE((*users)[1]->m_IsFriend);
    EXPECT_EQ(NativeTexture((*users)[0]->m_Image)->GetDataWidth(), 3) << "Bo's photo";
    EXPECT_EQ(NativeTexture((*users)[1]->m_Image)->GetDataWidth(), 76) << "the placeholder";
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Failed to load the photo of player G:5"), std::string::npos) << logged[0];
    EXPECT_EQ(service->Calls(), (std::vector<std::string>{"loadPlayers G:2,G:9,G:5", "loadFriendPlayers",
                                                          "loadPhoto G:2 size 0", "loadPhoto G:5 size 0"}));
    Frames(1);
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"users 2"});
}

class OlderGameCenterPlayers : public GameCenterTest
{
protected:
    gamekit::GameCenterService::Options ServiceOptions() override
    {
        return OlderGeneration(GameCenterTest::ServiceOptions());
    }
};

TEST_F(OlderGameCenterPlayers, FriendsComeByIdentifierAndUsersSayThemselvesWhetherTheyAreFriends)
{
    ShownApplication application;
    Populate();
    service->SetAuthenticated(false);
    service->SetNextSignIn(gamekit::SignIn::kSheetSignsIn);
    Platform::s_AuthenticateCallback = Listen<gc::GameCenterResultCallback>("OnAuthenticate");
    PlayerWrapper::Authenticate();
    EXPECT_NE(application.root.presentedViewController(), nullptr) << "the framework shows its own sheet";
    EXPECT_FALSE(PlayerWrapper::AuthenticationViewShown());
    service->FinishSignInSheet();
    Frames(1);
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"authenticate true"});

    Platform::s_FriendsCallback = Listen<gc::GameCenterResultCallback>("OnFriends");
    PlayerWrapper::LoadFriends();
    ASSERT_EQ(Platform::s_FriendsCache->Length(), 2);
    EXPECT_EQ(qorvax::StringToUTF8((*Platform::s_FriendsCache)[1]->m_UserName), "Cy");
    PlayerWrapper::LoadUsers({"G:4", "G:3"});
    ASSERT_EQ(Platform::s_UsersCache->Length(), 2);
    EXPECT_FALSE((*Platform::s_UsersCache)[0]->m_IsFriend);
    EXPECT_TRUE((*Platform::s_UsersCache)[1]->m_IsFriend);
    const std::vector<std::string> calls = service->Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "loadFriends"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "loadFriendPlayers"), 0);
    Frames(2);
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"friends true"});
}
} // namespace
} // namespace gamecenter_tests
