#pragma once
// The last two distinct samples of a drag and the step between them (its direction): a sample
// equal to the newest is not stored again.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class SampleWindow : public qorvax::Object
{
public:
    static inline int32_t Capacity = 2;

    qorvax::List<float>* samples;
    float lastSpan;

    void ctor() { samples = qorvax::New<qorvax::List<float>>(); }

    void Add(float sample);
    // The newest sample minus the oldest; 0 with fewer than two.
    float GetSpan();
    void Clear() { samples->Clear(); }

    QORVAX_CLASS(SampleWindow, qorvax::Object, "Game.dll", "Game", "SampleWindow")
    {
        c.StaticField("Capacity", &SampleWindow::Capacity);
        c.Field("samples", &SampleWindow::samples, qorvax::kFieldPrivate);
        c.Field("lastSpan", &SampleWindow::lastSpan, qorvax::kFieldPrivate);
        c.Constructor(&SampleWindow::ctor);
        c.Method("Add", &SampleWindow::Add);
        c.Method("GetSpan", &SampleWindow::GetSpan);
        c.Method("Clear", &SampleWindow::Clear);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::SampleWindow);
