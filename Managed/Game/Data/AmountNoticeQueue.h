#pragma once
// Collects amounts and hands them one at a time, one notice interval apart, to a screen that shows
// them. Amounts added while a notice of the same flag is still pending join it. The screen and the
// scene's notice interval are reached through the two bases below; the game has no screen of
// its own for them yet.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/SceneSingleton.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
// A screen that shows amount notices derives from this.
class NoticeScreen : public TovraEngine::QorvaxBehaviour
{
public:
    virtual void ShowNotice(int32_t, qorvax::String*, bool) {}

    QORVAX_CLASS(NoticeScreen, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "NoticeScreen")
    {
        c.Abstract();
        c.VirtualMethod("ShowNotice", &NoticeScreen::ShowNotice);
    }
};

// The scene component that keeps the interval between notices (seconds) derives from this and
// calls its Awake first.
class NoticeIntervalHolder : public SceneSingleton<NoticeIntervalHolder>
{
public:
    virtual float get_NoticeInterval() { return 0.0f; }

    QORVAX_CLASS(NoticeIntervalHolder, SceneSingleton<NoticeIntervalHolder>, "Game.dll", "Game", "NoticeIntervalHolder")
    {
        c.Abstract();
        c.VirtualMethod("get_NoticeInterval", &NoticeIntervalHolder::get_NoticeInterval);
    }
};

class AmountNotice : public qorvax::Object
{
public:
    bool flag;
    int32_t amount;
    int32_t kind;

    void ctor(bool f, int32_t a, int32_t k)
    {
        flag = f;
        amount = a;
        kind = k;
    }

    QORVAX_CLASS(AmountNotice, qorvax::Object, "Game.dll", "Game", "AmountNotice")
    {
        c.Field("flag", &AmountNotice::flag);
        c.Field("amount", &AmountNotice::amount);
        c.Field("kind", &AmountNotice::kind);
        c.Constructor(&AmountNotice::ctor);
    }
};

class AmountNoticeQueue : public qorvax::Object
{
public:
    // Starts high, so the first notice shows on the first tick after it was added.
    static constexpr float kTimerStart = 100.0f;

    NoticeScreen* screen;
    qorvax::List<AmountNotice*>* pending;
    float timer;
    AmountNotice* openWithFlag;
    AmountNotice* openWithoutFlag;

    void ctor(NoticeScreen* shownOn)
    {
        screen = shownOn;
        pending = qorvax::New<qorvax::List<AmountNotice*>>();
        timer = kTimerStart;
    }

    // Joins the open notice of that flag (its kind stays), else opens a new one.
    void Add(int32_t kind, bool flag, int32_t amount);
    // Once a frame: shows the oldest pending notice when an interval has passed since the last.
    // Nothing shows while the screen is gone or no interval holder has woken.
    void Tick();

    QORVAX_CLASS(AmountNoticeQueue, qorvax::Object, "Game.dll", "Game", "AmountNoticeQueue")
    {
        c.Field("screen", &AmountNoticeQueue::screen);
        c.Field("pending", &AmountNoticeQueue::pending);
        c.Field("timer", &AmountNoticeQueue::timer);
        c.Field("openWithFlag", &AmountNoticeQueue::openWithFlag);
        c.Field("openWithoutFlag", &AmountNoticeQueue::openWithoutFlag);
        c.Constructor(&AmountNoticeQueue::ctor);
        c.Method("Add", &AmountNoticeQueue::Add);
        c.Method("Tick", &AmountNoticeQueue::Tick);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::NoticeScreen);
QORVAX_DESCRIBED_IN_SOURCE(Game::NoticeIntervalHolder);
QORVAX_DESCRIBED_IN_SOURCE(Game::AmountNotice);
QORVAX_DESCRIBED_IN_SOURCE(Game::AmountNoticeQueue);
