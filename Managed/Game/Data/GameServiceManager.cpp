#include "Managed/Game/Data/GameServiceManager.h"

#include "Kits/Qorvax/Text.h"
#include "Managed/Game/Data/GameCenterServicePlatform.h"
#include "Managed/Game/Data/GameSettings.h"
#include "Managed/Game/Data/PersistentInstance.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/PopupManager.h"
#include "Managed/Game/Units/GameDataHub.h"

namespace Game
{
namespace
{
// Both texts case-folded, character by character; 0 when they fold alike.
int32_t CompareFolded(qorvax::String* a, qorvax::String* b)
{
    const int32_t lengthA = qorvax::StringLength(a), lengthB = qorvax::StringLength(b);
    const char16_t* charsA = qorvax::StringChars(a);
    const char16_t* charsB = qorvax::StringChars(b);
    for (int32_t i = 0; i < lengthA && i < lengthB; ++i)
    {
        const char16_t foldedA = qorvax::CharToLower(charsA[i]), foldedB = qorvax::CharToLower(charsB[i]);
        if (foldedA != foldedB) return foldedA < foldedB ? -1 : 1;
    }
    return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
}
} // namespace

int32_t AchievementKeyOrder(qorvax::String* a, qorvax::String* b)
{
    if (const int32_t folded = CompareFolded(a, b)) return folded;
    // Alike but for case: the first differing letter decides, lower case first.
    const char16_t* charsA = qorvax::StringChars(a);
    const char16_t* charsB = qorvax::StringChars(b);
    for (int32_t i = 0; i < qorvax::StringLength(a); ++i)
        if (charsA[i] != charsB[i]) return qorvax::CharIsLower(charsA[i]) ? -1 : 1;
    return 0;
}

bool AchievementKeysMatch(qorvax::String* a, qorvax::String* b)
{
    return CompareFolded(a, b) == 0;
}

void GameServiceManager::ctor()
{
    incompleteKeys = qorvax::New<qorvax::List<qorvax::String*>>();
    incompleteFlags = qorvax::New<qorvax::List<bool>>();
    requestQueue = qorvax::New<qorvax::List<GameServiceRequest*>>();
    achievementIds = qorvax::NewArray<qorvax::String*>(kAchievementCount);
    for (int32_t i = 0; i < kAchievementCount; ++i)
        (*achievementIds)[i] = GameSettings::Get(Literals::kSettingAchievementIds[i]);
}

GameServiceManager* GameServiceManager::get_Instance()
{
    return PersistentInstance(s_Instance, Literals::kObjectGameServiceManager);
}

void GameServiceManager::Awake()
{
    platform = get_gameObject()->AddComponent<GameCenterServicePlatform>();
}

void GameServiceManager::RunHead()
{
    GameServiceRequest* head = requestQueue->get_Item(0);
    head->Execute();
    // The request may have emptied the queue (FinishRequests).
    if (requestQueue->get_Count() > 0 && requestQueue->get_Item(0) == head) requestQueue->RemoveAt(0);
}

void GameServiceManager::ProcessNext()
{
    if (requestQueue->get_Count() == 0)
    {
        WaitingIndicator::Hide();
        return;
    }
    RunHead();
}

void GameServiceManager::FinishRequests()
{
    WaitingIndicator::Hide();
    requestQueue->Clear();
}

bool GameServiceManager::IsAchievementComplete(int32_t index)
{
    if (index < 0 || index >= kAchievementCount) return true;
    qorvax::String* id = AchievementId(index);
    for (int32_t i = 0; i < incompleteKeys->get_Count(); ++i)
        if (AchievementKeysMatch(incompleteKeys->get_Item(i), id) && !incompleteFlags->get_Item(i)) return true;
    return false;
}

void GameServiceManager::QueueOperation(GameServiceRequest* request)
{
    WaitingIndicator::Show();
    const bool signedIn = platform->IsSignedIn();
    requestQueue->Clear();
    if (!signedIn) requestQueue->Add(qorvax::New<SignInRequest>());
    requestQueue->Add(request);
    RunHead();
}

void GameServiceManager::QueueOperationA()
{
    QueueOperation(qorvax::New<ShowLeaderboardRequest>());
}

void GameServiceManager::QueueOperationB()
{
    QueueOperation(qorvax::New<ShowAchievementsRequest>());
}

void GameServiceManager::QueueOperationC()
{
    QueueOperation(qorvax::New<ExtraRequest1>());
}

void GameServiceManager::StartServices()
{
    requestQueue->Clear();
    requestQueue->Add(qorvax::New<SignInRequest>());
    requestQueue->Add(qorvax::New<ExtraRequest2>());
    requestQueue->Add(qorvax::New<ExtraRequest3>());
    RunHead();
}

void GameServiceManager::ReportProgress()
{
    if (!platform->IsSignedIn()) return;
    requestQueue->Clear();
    GameDataHub* hub = GameDataHub::get_Instance();
    PlayerData* player = hub->get_PlayerData();
    requestQueue->Add(qorvax::New<ReportScoreRequest>(player->GetCounterF()));
    const int32_t progress[kAchievementCount] = {player->tally1, player->tally2, player->tally3,
                                                 20 * hub->get_DataF()->get_Count(), player->tally0};
    for (int32_t index = 0; index < kAchievementCount; ++index)
        if (!IsAchievementComplete(index))
            requestQueue->Add(qorvax::New<ReportAchievementRequest>(index, static_cast<float>(progress[index])));
    RunHead();
}

void GameServiceManager::ReportStoredScore()
{
    platform->ReportScore(GameDataHub::get_Instance()->get_PlayerData()->GetCounterF());
}

void GameServiceManager::ReportScore(int32_t score)
{
    if (platform->IsSignedIn()) platform->ReportScore(static_cast<int64_t>(score));
}

void GameServiceManager::ReportAchievement(int32_t index, float percent)
{
    if (!platform->IsSignedIn()) return;
    if (index < 0 || index >= kAchievementCount) return;
    platform->ReportAchievementProgress(AchievementId(index), percent);
}

void GameServiceManager::ShowAchievementsOrSignIn()
{
    if (platform->IsSignedIn())
        platform->ShowAchievements();
    else
        platform->SignIn();
}

void GameServiceManager::ShowLeaderboardOrSignIn()
{
    if (platform->IsSignedIn())
        platform->ShowLeaderboard();
    else
        platform->SignIn();
}

void GameServiceManager::RunExtra1IfSignedIn()
{
    if (platform->IsSignedIn()) platform->ExtraOperation1();
}

void GameServiceManager::AddLoadedAchievement(qorvax::String* id, bool incomplete)
{
    int32_t at = 0;
    for (; at < incompleteKeys->get_Count(); ++at)
    {
        const int32_t order = AchievementKeyOrder(incompleteKeys->get_Item(at), id);
        if (order == 0) return;
        if (order > 0) break;
    }
    incompleteKeys->Insert(at, id);
    incompleteFlags->Insert(at, incomplete);
}

void GameServiceManager::MarkReported(qorvax::String* id, float percent)
{
    if (percent < 100.0f) return;
    for (int32_t i = 0; i < incompleteKeys->get_Count(); ++i)
        if (AchievementKeyOrder(incompleteKeys->get_Item(i), id) == 0) incompleteFlags->set_Item(i, false);
}

// The requests reach the manager through its instance, which makes one when it is gone.
void SignInRequest::Execute()
{
    GameServiceManager::get_Instance()->get_Platform()->SignIn();
}
void ShowAchievementsRequest::Execute()
{
    GameServiceManager* manager = GameServiceManager::get_Instance();
    manager->ShowAchievementsOrSignIn();
    manager->FinishRequests();
}
void ShowLeaderboardRequest::Execute()
{
    GameServiceManager::get_Instance()->ShowLeaderboardOrSignIn();
}
void ReportScoreRequest::Execute()
{
    GameServiceManager::get_Instance()->get_Platform()->ReportScore(score);
}
void ReportAchievementRequest::Execute()
{
    GameServiceManager::get_Instance()->ReportAchievement(index, percent);
}
void ExtraRequest1::Execute()
{
    GameServiceManager::get_Instance()->RunExtra1IfSignedIn();
}
void ExtraRequest2::Execute()
{
    GameServiceManager::get_Instance()->get_Platform()->ExtraOperation2();
}
void ExtraRequest3::Execute()
{
    GameServiceManager::get_Instance()->get_Platform()->ExtraOperation3();
}
void ExtraRequest5::Execute()
{
    GameServiceManager::get_Instance()->get_Platform()->ExtraOperation5();
}
void ExtraRequest6::Execute()
{
    GameServiceManager::get_Instance()->get_Platform()->ExtraOperation6();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::GameServiceManager);
