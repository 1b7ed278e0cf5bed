#include "Managed/Game/Units/PlayerData.h"

#include "Kits/Qorvax/Format.h"
#include "Kits/Qorvax/Text.h"
#include "Kits/Qorvax/Time.h"
#include "Managed/Game/Data/TimeUtil.h"
#include "Managed/Game/GameLiterals.h"

namespace Game
{
namespace
{
int64_t NowTicks()
{
    return qorvax::DateTime::get_Now().get_Ticks();
}

qorvax::String* Key(const char* key)
{
    return qorvax::StringLiteral(key);
}
} // namespace

void PlayerData::ctor()
{
    SaveFile::ctor(qorvax::StringLiteral(Literals::kFilePlayerData));
}

int64_t PlayerData::SecondsToNextRefill()
{
    return kRefillPeriodTicks / qorvax::kTicksPerSecond - (NowTicks() - refillTimestamp) / qorvax::kTicksPerSecond;
}

void PlayerData::Refill()
{
    if (refillCount >= kRefillMaximum)
        return;
    const int64_t now = NowTicks();
    const int64_t elapsed = now - refillTimestamp;
    if (elapsed < kRefillPeriodTicks)
        return;
    const int64_t periods = elapsed / kRefillPeriodTicks;
    // Compared before adding: a long absence cannot wrap the sum.
    SetRefillCount(periods < kRefillMaximum - refillCount ? refillCount + periods : kRefillMaximum);
    refillTimestamp = now;
}

int64_t PlayerData::GetRefillCount()
{
    Refill();
    return refillCount;
}

qorvax::String* PlayerData::GetRefillCountdownText()
{
    if (refillCount >= kRefillMaximum)
        return qorvax::StringLiteral("");
    const int64_t seconds = SecondsToNextRefill();
    if (seconds <= 0)
        Refill();
    const int32_t s = int32_t(seconds);
    return qorvax::StringFormat(Literals::kFormatCountdown,
                                {qorvax::BoxValue(TimeUtil::MinutesPart(s)), qorvax::BoxValue(TimeUtil::SecondsPart(s))});
}

void PlayerData::SetDefaults()
{
    currency = 0;
    counterB = 0;
    refillCount = 0;
    counterE = 0;
    counterF = 0;
}

void PlayerData::ReadVersion()
{
    SaveFile::ReadVersion();
    SetLevel(GetValue<int32_t>(Key(Literals::kKeyLevel), 0));
    SetCurrency(GetValue<int64_t>(Key(Literals::kKeyCurrency), 0));
    SetCounterB(GetValue<int64_t>(Key(Literals::kKeyCounterB), 0));
    SetCounterE(GetValue<int64_t>(Key(Literals::kKeyCounterE), 0));
    SetCounterF(GetValue<int64_t>(Key(Literals::kKeyCounterF), 0));
    int32_t* tallies[4] = {&tally0, &tally1, &tally2, &tally3};
    for (int i = 0; i < 4; ++i)
        *tallies[i] = GetValue<int32_t>(Key(Literals::kKeyTally[i]), 0);
}

void PlayerData::ResetDictionary()
{
    SaveFile::ResetDictionary();
    auto store = [this](const char* key, int64_t value) { SetValue(Key(key), qorvax::StringNew(qorvax::FormatInt64(value))); };
    store(Literals::kKeyLevel, level);
    store(Literals::kKeyCurrency, currency);
    store(Literals::kKeyCounterB, counterB);
    store(Literals::kKeyCounterE, counterE);
    store(Literals::kKeyCounterF, counterF);
    const int32_t tallies[4] = {tally0, tally1, tally2, tally3};
    for (int i = 0; i < 4; ++i)
        store(Literals::kKeyTally[i], tallies[i]);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::PlayerData);
