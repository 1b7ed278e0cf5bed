#pragma once
// A sample script: signs the local player in to Game Center, logs its name and identifier, reports
// 5000000000 to "board.main" and loads that leaderboard, logging each answer as it arrives with
// the number of the Update it came after, then the board's title and scores; it quits once the
// board is in.
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/GameCenterPlatform.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class ScoreReporter : public TovraEngine::QorvaxBehaviour
{
public:
    using Platform = TovraEngine::SocialPlatforms::GameCenter::GameCenterPlatform;
    using ResultCallback = TovraEngine::SocialPlatforms::GameCenter::GameCenterResultCallback;
    static constexpr int64_t kScore = 5000000000;

    void Start()
    {
        s_Platform = qorvax::New<Platform>();
        s_Platform->Authenticate(s_Platform->get_LocalPlayer(), Handler("SignedIn"));
    }

    void Update() { ++s_Updates; }

    static void SignedIn(bool signedIn)
    {
        TovraEngine::SocialPlatforms::SocialLocalUser* local = s_Platform->get_LocalPlayer();
        ScriptLog("ScoreReporter", "after update %d: signed in %s as %s (%s)", s_Updates,
                  signedIn ? "True" : "False", qorvax::StringToUTF8(local->get_userName()).c_str(),
                  qorvax::StringToUTF8(local->get_id()).c_str());
        if (!signedIn) return;
        s_Platform->ReportScore(kScore, qorvax::StringNew("board.main"), Handler("Reported"));
        s_Board = s_Platform->NewLeaderboard();
        s_Board->set_id(qorvax::StringNew("board.main"));
        s_Platform->LoadScores(s_Board, Handler("Loaded"));
    }

    static void Reported(bool reported)
    {
        ScriptLog("ScoreReporter", "after update %d: reported %lld to board.main: %s", s_Updates,
                  static_cast<long long>(kScore), reported ? "True" : "False");
    }

    static void Loaded(bool loaded)
    {
        ScriptLog("ScoreReporter", "after update %d: loaded board.main: %s, title '%s', %d scores", s_Updates,
                  loaded ? "True" : "False", qorvax::StringToUTF8(s_Board->get_title()).c_str(),
                  s_Board->get_scores()->Length());
        for (int32_t i = 0; i < s_Board->get_scores()->Length(); ++i)
        {
            TovraEngine::SocialPlatforms::SocialScore* score = (*s_Board->get_scores())[i];
            ScriptLog("ScoreReporter", "#%d %s %lld", score->get_rank(),
                      qorvax::StringToUTF8(score->get_userID()).c_str(),
                      static_cast<long long>(score->get_value()));
        }
        TovraEngine::Application::Quit();
    }

    static inline int32_t s_Updates = 0;
    static inline Platform* s_Platform = nullptr;
    static inline TovraEngine::SocialPlatforms::SocialLeaderboard* s_Board = nullptr;

    QORVAX_CLASS(ScoreReporter, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts",
                 "ScoreReporter")
    {
        c.StaticField("updates", &ScoreReporter::s_Updates, qorvax::kFieldPrivate);
        c.StaticField("platform", &ScoreReporter::s_Platform, qorvax::kFieldPrivate);
        c.StaticField("board", &ScoreReporter::s_Board, qorvax::kFieldPrivate);
        c.Method("Start", &ScoreReporter::Start);
        c.Method("Update", &ScoreReporter::Update);
        c.Method("SignedIn", &ScoreReporter::SignedIn);
        c.Method("Reported", &ScoreReporter::Reported);
        c.Method("Loaded", &ScoreReporter::Loaded);
    }

private:
    static ResultCallback* Handler(const char* method)
    {
        return static_cast<ResultCallback*>(qorvax::DelegateCreate(
            qorvax::ClassOf<ResultCallback>(), nullptr, qorvax::ClassOf<ScoreReporter>()->GetMethod(method)));
    }
};
} // namespace SampleScripts
