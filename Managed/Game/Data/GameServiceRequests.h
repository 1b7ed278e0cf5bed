#pragma once
// The game service manager's queued steps: each runs one platform operation (or a manager
// operation) through the manager's instance.
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class GameServiceRequest : public qorvax::Object
{
public:
    virtual void Execute() {}

    QORVAX_CLASS(GameServiceRequest, qorvax::Object, "Game.dll", "Game", "GameServiceRequest")
    {
        c.Abstract();
        c.VirtualMethod("Execute", &GameServiceRequest::Execute);
    }
};

#define GAME_SERVICE_REQUEST(Name)                                                    \
    class Name : public GameServiceRequest                                            \
    {                                                                                 \
    public:                                                                           \
        void Execute() override;                                                      \
        QORVAX_CLASS(Name, GameServiceRequest, "Game.dll", "Game", #Name)             \
        {                                                                             \
            c.VirtualMethod("Execute", &Name::Execute);                               \
        }                                                                             \
    };

GAME_SERVICE_REQUEST(SignInRequest)
GAME_SERVICE_REQUEST(ShowAchievementsRequest)
GAME_SERVICE_REQUEST(ShowLeaderboardRequest)
GAME_SERVICE_REQUEST(ExtraRequest1)
GAME_SERVICE_REQUEST(ExtraRequest2)
GAME_SERVICE_REQUEST(ExtraRequest3)
GAME_SERVICE_REQUEST(ExtraRequest5)
GAME_SERVICE_REQUEST(ExtraRequest6)
#undef GAME_SERVICE_REQUEST

class ReportScoreRequest : public GameServiceRequest
{
public:
    int64_t score;

    void ctor(int64_t value) { score = value; }
    void Execute() override;

    QORVAX_CLASS(ReportScoreRequest, GameServiceRequest, "Game.dll", "Game", "ReportScoreRequest")
    {
        c.Field("score", &ReportScoreRequest::score);
        c.Constructor(&ReportScoreRequest::ctor);
        c.VirtualMethod("Execute", &ReportScoreRequest::Execute);
    }
};

class ReportAchievementRequest : public GameServiceRequest
{
public:
    int32_t index;
    float percent;

    void ctor(int32_t achievement, float progress)
    {
        index = achievement;
        percent = progress;
    }
    void Execute() override;

    QORVAX_CLASS(ReportAchievementRequest, GameServiceRequest, "Game.dll", "Game", "ReportAchievementRequest")
    {
        c.Field("index", &ReportAchievementRequest::index);
        c.Field("percent", &ReportAchievementRequest::percent);
        c.Constructor(&ReportAchievementRequest::ctor);
        c.VirtualMethod("Execute", &ReportAchievementRequest::Execute);
    }
};
} // namespace Game
