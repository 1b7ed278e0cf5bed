#pragma once
// The class-wide freeze flag the game's screens raise together with the run controller's pause
// while the game must stand still behind them. Main thread only.
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class TimeController : public qorvax::Object
{
public:
    static void SetFrozen(bool frozen) { s_Frozen = frozen; }
    static bool get_IsFrozen() { return s_Frozen; }

    QORVAX_CLASS(TimeController, qorvax::Object, "Game.dll", "Game", "TimeController")
    {
        c.Sealed();
        c.StaticField("frozen", &s_Frozen, qorvax::kFieldPrivate);
        c.Method("SetFrozen", &TimeController::SetFrozen);
        c.Property("IsFrozen", &TimeController::get_IsFrozen);
    }

private:
    static inline bool s_Frozen = false;
};
} // namespace Game
