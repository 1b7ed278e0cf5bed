#pragma once
// The player's saved progress: two 64-bit currencies, a charge count that refills by one every
// 300 seconds up to 5 (kept in memory only), the run's score, the best score, the runs toward the
// bonus reward and four lifetime tallies. Setters store 0 for a negative value; the dictionary
// holds nine of the values as decimal texts under fixed keys.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/SaveFile.h"

namespace Game
{
class PlayerData : public SaveFile
{
public:
    static constexpr int64_t kRefillMaximum = 5;
    static constexpr int64_t kRefillPeriodTicks = 3'000'000'000; // 300 s

    int64_t currency;
    int64_t counterB;
    int64_t refillCount;
    // Local date-time ticks of the last refill.
    int64_t refillTimestamp;
    int64_t counterE;
    int64_t counterF;
    int32_t level;
    int32_t tally0;
    int32_t tally1;
    int32_t tally2;
    int32_t tally3;

    // What the menu's gift gives, for the run only (the result screen redraws it). Not declared to
    // the runtime, whose static reset would clear its start value.
    static inline int64_t GiftAmount = 5;

    void ctor();

    int64_t GetCurrency() { return currency; }
    int64_t GetCounterB() { return counterB; }
    int64_t GetCounterE() { return counterE; }
    int64_t GetCounterF() { return counterF; }
    void SetCurrency(int64_t value) { currency = NotNegative(value); }
    void SetCounterB(int64_t value) { counterB = NotNegative(value); }
    void SetRefillCount(int64_t value) { refillCount = NotNegative(value); }
    void SetCounterE(int64_t value) { counterE = NotNegative(value); }
    void SetCounterF(int64_t value) { counterF = NotNegative(value); }
    void AddCurrency(int64_t amount) { SetCurrency(currency + amount); }
    void AddCounterB(int64_t amount) { SetCounterB(counterB + amount); }
    int32_t GetLevel() { return level; }
    void SetLevel(int32_t value) { level = value < 0 ? 0 : value; }

    // 300 − whole seconds since the last refill, on the runtime's "now".
    int64_t SecondsToNextRefill();
    // Below 5: one charge per whole 300 s elapsed (at most up to 5), the timestamp moved to now.
    void Refill();
    int64_t GetRefillCount();
    // "mm:ss" to the next charge below a full count (refilling when it is due); empty when full.
    qorvax::String* GetRefillCountdownText();

    // The values the defaults reset; the timestamp, the level and the tallies stay.
    void SetDefaults() override;
    void ReadVersion() override;
    void ResetDictionary() override;

    QORVAX_CLASS(PlayerData, SaveFile, "Game.dll", "Game", "PlayerData")
    {
        c.Field("currency", &PlayerData::currency);
        c.Field("counterB", &PlayerData::counterB);
        c.Field("refillCount", &PlayerData::refillCount);
        c.Field("refillTimestamp", &PlayerData::refillTimestamp);
        c.Field("counterE", &PlayerData::counterE);
        c.Field("counterF", &PlayerData::counterF);
        c.Field("level", &PlayerData::level);
        c.Field("tally0", &PlayerData::tally0);
        c.Field("tally1", &PlayerData::tally1);
        c.Field("tally2", &PlayerData::tally2);
        c.Field("tally3", &PlayerData::tally3);
        c.Constructor(&PlayerData::ctor);
        c.Method("GetCurrency", &PlayerData::GetCurrency);
        c.Method("GetCounterB", &PlayerData::GetCounterB);
        c.Method("GetCounterE", &PlayerData::GetCounterE);
        c.Method("GetCounterF", &PlayerData::GetCounterF);
        c.Method("SetCurrency", &PlayerData::SetCurrency);
        c.Method("SetCounterB", &PlayerData::SetCounterB);
        c.Method("SetRefillCount", &PlayerData::SetRefillCount);
        c.Method("SetCounterE", &PlayerData::SetCounterE);
        c.Method("SetCounterF", &PlayerData::SetCounterF);
        c.Method("AddCurrency", &PlayerData::AddCurrency);
        c.Method("AddCounterB", &PlayerData::AddCounterB);
        c.Method("GetLevel", &PlayerData::GetLevel);
        c.Method("SetLevel", &PlayerData::SetLevel);
        c.Method("SecondsToNextRefill", &PlayerData::SecondsToNextRefill);
        c.Method("Refill", &PlayerData::Refill);
        c.Method("GetRefillCount", &PlayerData::GetRefillCount);
        c.Method("GetRefillCountdownText", &PlayerData::GetRefillCountdownText);
        c.VirtualMethod("SetDefaults", &PlayerData::SetDefaults);
        c.VirtualMethod("ReadVersion", &PlayerData::ReadVersion);
        c.VirtualMethod("ResetDictionary", &PlayerData::ResetDictionary);
    }

private:
    static int64_t NotNegative(int64_t value) { return value < 0 ? 0 : value; }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::PlayerData);
