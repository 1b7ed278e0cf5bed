#include "Runtime/GameCenter/Tests/GameCenterTestSupport.h"

#include <png.h>

#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "Kits/GameKit/GKFramework.h"
#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Runtime/GameCenter/AchievementWrapper.h"
#include "Runtime/GameCenter/GameCenterCallbackQueue.h"
#include "Runtime/GameCenter/GameCenterState.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Qorvax/InternalCallRegistration.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingEngineSlots.h"

namespace gamecenter_tests
{
namespace
{
std::mutex gHeardMutex;
std::vector<std::string> gHeard;

std::string ScoreText(const gc::GcScoreData& score)
{
    return qorvax::StringToUTF8(score.playerID) + ":" + std::to_string(score.valueLow) + "/" +
           std::to_string(score.valueHigh) + "#" + std::to_string(score.rank);
}

void DeclareGameCenterTestClasses()
{
    qorvax::ClassOf<Listener>();
    qorvax::ClassOf<RecordingLeaderboard>();
}

// The framework the bridge found, as it found it.
struct FoundFramework
{
    bool installed;
    std::set<std::string> missing;
};
std::optional<FoundFramework> gFound;

QorvaxManager* gManager = nullptr;

// The local player's calls of the managed side, counted on their way to the bindings.
std::mutex gCountMutex;
std::map<std::string, int> gLocalPlayerCalls;
const char* const kLocalPlayerCallNames[] = {"Internal_Authenticated", "Internal_UserName", "Internal_UserID",
                                             "Internal_Underage", "Internal_UserImage"};
const void* gBindings[5];

std::string LocalPlayerCallName(int index)
{
    return std::string("TovraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::") +
           kLocalPlayerCallNames[index];
}

template <int Index, class R> R Counted()
{
    {
        std::lock_guard<std::mutex> lock(gCountMutex);
        ++gLocalPlayerCalls[kLocalPlayerCallNames[Index]];
    }
    return reinterpret_cast<R (*)()>(const_cast<void*>(gBindings[Index]))();
}

void CountLocalPlayerCalls()
{
    const void* counted[] = {reinterpret_cast<const void*>(&Counted<0, bool>),
                             reinterpret_cast<const void*>(&Counted<1, ScriptingStringPtr>),
                             reinterpret_cast<const void*>(&Counted<2, ScriptingStringPtr>),
                             reinterpret_cast<const void*>(&Counted<3, bool>),
                             reinterpret_cast<const void*>(&Counted<4, ScriptingObjectPtr>)};
    for (int i = 0; i < 5; ++i)
    {
        gBindings[i] = qorvax::ResolveInternalCall(LocalPlayerCallName(i));
        qorvax::RegisterInternalCall(LocalPlayerCallName(i), counted[i]);
    }
}

void EnsureWorld()
{
    static const bool started = []
    {
        RegisterGeneratedClassList();
        RegisterAllClasses();
        CreateMessageRegistry();
        InitializeGlobalManagerSlots();
        InitializeAllClasses();
        BuildMessageHandlerTable();
        RegisterAllInternalCalls();
        CountLocalPlayerCalls();
        qorvax::Initialize("GameCenterTests");
        RegisterTovraEngineAssembly();
        qorvax::RegisterAssemblyDefinition("GameCenterTests.dll", &DeclareGameCenterTestClasses);
        InstallScriptingEngineSlots();
        gManager = static_cast<QorvaxManager*>(
            Object::Produce(QorvaxManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        gManager->m_AssemblyNames = {"TovraEngine.dll", "GameCenterTests.dll"};
        SetGlobalManagerSlot(kQorvaxManager, gManager);
        gManager->AwakeAfterLoad(0);
        return true;
    }();
    (void)started;
}

// The class-wide state a fresh process starts with.
void ResetManagedState()
{
    using Platform = gc::GameCenterPlatform;
    Platform::s_AuthenticateCallback = Platform::s_FriendsCallback = Platform::s_ProgressCallback = nullptr;
    Platform::s_ScoreCallback = Platform::s_LeaderboardCallback = Platform::s_ResetAchievements = nullptr;
    Platform::s_AchievementDescriptionLoaderCallback = nullptr;
    Platform::s_AchievementLoaderCallback = nullptr;
    Platform::s_ScoreLoaderCallback = nullptr;
    Platform::s_UsersCallback = nullptr;
    Platform::s_AdCache = nullptr;
    Platform::s_FriendsCache = Platform::s_UsersCache = nullptr;
    Platform::m_LocalUser = nullptr;
    Platform::m_GcBoards = nullptr;
}
} // namespace

void Hear(const std::string& line)
{
    std::lock_guard<std::mutex> lock(gHeardMutex);
    gHeard.push_back(line);
}

std::map<std::string, int> TakeLocalPlayerCalls()
{
    std::lock_guard<std::mutex> lock(gCountMutex);
    std::map<std::string, int> calls;
    calls.swap(gLocalPlayerCalls);
    return calls;
}

std::vector<std::string> TakeHeard()
{
    std::lock_guard<std::mutex> lock(gHeardMutex);
    std::vector<std::string> heard;
    heard.swap(gHeard);
    return heard;
}

void Listener::OnDescriptions(qorvax::Array<social::SocialAchievementDescription*>* descriptions)
{
    std::string line = "descriptions";
    for (int32_t i = 0; descriptions != nullptr && i < descriptions->Length(); ++i)
    {
        social::SocialAchievementDescription* description = (*descriptions)[i];
        line += description == nullptr ? std::string(" null")
                                       : " " + qorvax::StringToUTF8(description->m_Identifier) +
                                             (description->m_Image != nullptr ? "+image" : "");
    }
    Hear(line);
}

void Listener::OnAchievements(qorvax::Array<social::SocialAchievement*>* achievements)
{
    s_Achievements = achievements;
    std::string line = "achievements";
    for (int32_t i = 0; achievements != nullptr && i < achievements->Length(); ++i)
        line += " " + qorvax::StringToUTF8((*achievements)[i]->m_Identifier) + ":" +
                std::to_string(int((*achievements)[i]->m_PercentCompleted));
    Hear(line);
}

void Listener::OnScores(qorvax::Array<social::SocialScore*>* scores)
{
    std::string line = "scores";
    for (int32_t i = 0; scores != nullptr && i < scores->Length(); ++i)
        line +=
            " " + qorvax::StringToUTF8((*scores)[i]->m_UserID) + ":" + std::to_string((*scores)[i]->m_Value);
    Hear(line);
}

void Listener::OnUsers(qorvax::Array<social::SocialUserProfile*>* users)
{
    Hear("users " + std::to_string(users != nullptr ? users->Length() : -1));
}

void Listener::Raises(bool)
{
    qorvax::RaiseInvalidOperation("the listener gave up");
}

void RecordingLeaderboard::SetScores(qorvax::Array<gc::GcScoreData>* scores)
{
    std::string line = "SetScores";
    for (int32_t i = 0; scores != nullptr && i < scores->Length(); ++i)
        line += " " + ScoreText((*scores)[i]);
    Hear(line);
}

void RecordingLeaderboard::SetLocalScore(gc::GcScoreData score)
{
    Hear("SetLocalScore " + ScoreText(score));
}

std::string Raised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const qorvax::ManagedException& e)
    {
        return e.Get()->GetClass()->GetFullName();
    }
    return {};
}

uint32_t PhotoPixel(int seed, int x, int y)
{
    return uint32_t(40 * seed + 30 * x) % 256 << 24 | uint32_t(60 * y + 7) % 256 << 16 |
           uint32_t(255 - 20 * seed) % 256 << 8 | 255;
}

std::vector<uint8_t> PhotoPng(int width, int height, int seed)
{
    std::vector<uint8_t> png;
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(writer);
    png_set_write_fn(
        writer, &png,
        [](png_structp w, png_bytep bytes, size_t count)
        {
            auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(w));
            out->insert(out->end(), bytes, bytes + count);
        },
        nullptr);
    png_set_IHDR(writer, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer, info);
    std::vector<uint8_t> row(size_t(width) * 4);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const uint32_t rgba = PhotoPixel(seed, x, y);
            for (int channel = 0; channel < 4; ++channel)
                row[size_t(x * 4 + channel)] = uint8_t(rgba >> (24 - 8 * channel));
        }
        png_write_row(writer, row.data());
    }
    png_write_end(writer, info);
    png_destroy_write_struct(&writer, &info);
    return png;
}

gamekit::GameCenterService::Options GameCenterTest::ServiceOptions()
{
    gamekit::GameCenterService::Options options;
    options.now = [] { return kNow; };
    return options;
}

gamekit::GameCenterService::Options
GameCenterTest::OlderGeneration(gamekit::GameCenterService::Options options)
{
    options.framework.authenticateHandler = false;
    options.framework.playerObjects = false;
    options.framework.leaderboardIdentifiers = false;
    return options;
}

void GameCenterTest::SetUp()
{
    EnsureWorld();
    const gamekit::GameCenterService::Options options = ServiceOptions();
    service = std::make_shared<gamekit::GameCenterService>(options);
    gamekit::InstallService(service);
    if (!gFound)
    {
        gFound = FoundFramework{options.framework.installed, options.framework.missingClasses};
        GetGameCenterState();
    }
    if (gFound->installed != options.framework.installed ||
        gFound->missing != options.framework.missingClasses)
        GTEST_SKIP() << "the framework was found with another shape in this process";
    ResetManagedState();
    GameCenterCallbackQueue::Clear();
    AchievementWrapper::DropCache();
    TakeHeard();
    TakeLocalPlayerCalls();
}

void GameCenterTest::TearDown()
{
    WaitForHandlers();
    GameCenterCallbackQueue::Clear();
    AchievementWrapper::DropCache();
    ResetManagedState();
    TakeHeard();
    qorvax::BlockingRegion([&] { gamekit::InstallService(nullptr); });
    qorvax::BlockingRegion([&] { service.reset(); });
}

void GameCenterTest::Populate()
{
    service->SetLocalPlayer({"G:1", "Ann", PhotoPng(4, 3, 1)});
    service->SetAuthenticated(true);
    service->AddPlayer({"G:2", "Bo", PhotoPng(3, 2, 2)}, true);
    service->AddPlayer({"G:3", "Cy", PhotoPng(2, 2, 3)}, true);
    service->AddPlayer({"G:4", "Di", {}}, false);
    service->AddLeaderboard(
        {"board.main",
         "Main",
         {{"G:2", 300, kNow - 60}, {"G:3", kBigScore, kNow - 50}, {"G:4", 100, kNow - 40}}});
    service->AddAchievement({"win", "Win", "Won", "Not yet", false, 10, PhotoPng(2, 1, 4), 0, 0});
    service->AddAchievement({"secret", "Secret", "Found", "Hidden", true, 5, {}, 0, 0});
}

void GameCenterTest::Frames(int count)
{
    void (*deliver)() = GetPlayerLoopServices().gameCenterDeliverPendingResult;
    ASSERT_NE(deliver, nullptr) << "the queue is in the player loop's slot";
    for (int frame = 0; frame < count; ++frame)
        deliver();
}

int GameCenterTest::Queued()
{
    return GameCenterCallbackQueue::Count();
}

void GameCenterTest::WaitForHandlers()
{
    if (service != nullptr) qorvax::BlockingRegion([&] { service->WaitForHandlers(); });
}
} // namespace gamecenter_tests
