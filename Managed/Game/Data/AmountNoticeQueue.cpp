#include "Managed/Game/Data/AmountNoticeQueue.h"

#include "Kits/Qorvax/Format.h"
#include "Managed/TovraEngine/Time.h"

namespace Game
{
void AmountNoticeQueue::Add(int32_t kind, bool flag, int32_t amount)
{
    AmountNotice*& open = flag ? openWithFlag : openWithoutFlag;
    if (open != nullptr)
    {
        open->amount = int32_t(uint32_t(open->amount) + uint32_t(amount));
        return;
    }
    open = qorvax::New<AmountNotice>(flag, amount, kind);
    pending->Add(open);
}

void AmountNoticeQueue::Tick()
{
    if (TovraEngine::Object::op_Equality(screen, nullptr))
        return;
    if (timer < kTimerStart)
        timer += TovraEngine::Time::get_deltaTime();
    if (pending->get_Count() == 0)
        return;
    NoticeIntervalHolder* holder = NoticeIntervalHolder::get_StoredInstance();
    if (TovraEngine::Object::op_Equality(holder, nullptr) || timer < holder->get_NoticeInterval())
        return;
    timer = 0.0f;
    AmountNotice* notice = pending->get_Item(0);
    screen->ShowNotice(notice->kind, qorvax::StringNew(qorvax::FormatInt64(notice->amount)), notice->flag);
    if (notice == openWithoutFlag)
        openWithoutFlag = nullptr;
    else if (notice == openWithFlag)
        openWithFlag = nullptr;
    pending->RemoveAt(0);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::NoticeScreen);
QORVAX_DESCRIBE_CLASS(Game::NoticeIntervalHolder);
QORVAX_DESCRIBE_CLASS(Game::AmountNotice);
QORVAX_DESCRIBE_CLASS(Game::AmountNoticeQueue);
