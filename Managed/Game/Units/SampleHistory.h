#pragma once
// The last few samples of a drag and the distance across them (its speed, with the opposite sign
// of SampleWindow's span). After construction or a reset the first samples are dropped while the
// drop count is at most SkipCount, so with SkipCount 1 two are dropped, not one.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class SampleHistory : public qorvax::Object
{
public:
    static inline int32_t Capacity = 5;
    static inline int32_t SkipCount = 1;

    qorvax::List<float>* samples;
    int32_t skipped;

    void ctor() { samples = qorvax::New<qorvax::List<float>>(); }

    void Add(float sample);
    // The oldest sample minus the newest; 0 with fewer than two.
    float GetSpan();
    void Reset();

    QORVAX_CLASS(SampleHistory, qorvax::Object, "Game.dll", "Game", "SampleHistory")
    {
        c.StaticField("Capacity", &SampleHistory::Capacity);
        c.StaticField("SkipCount", &SampleHistory::SkipCount);
        c.Field("samples", &SampleHistory::samples, qorvax::kFieldPrivate);
        c.Field("skipped", &SampleHistory::skipped, qorvax::kFieldPrivate);
        c.Constructor(&SampleHistory::ctor);
        c.Method("Add", &SampleHistory::Add);
        c.Method("GetSpan", &SampleHistory::GetSpan);
        c.Method("Reset", &SampleHistory::Reset);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::SampleHistory);
