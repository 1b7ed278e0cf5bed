#pragma once
// The spawners' coroutines: each waits one frame, then runs its spawn once; they support no reset.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class SpawnRoutine : public qorvax::Iterator
{
public:
    bool MoveNext() override
    {
        if (state == 0)
        {
            state = 1;
            current = nullptr;
            return true;
        }
        if (state == 1)
        {
            state = -1;
            Run();
        }
        return false;
    }
    virtual void Run() = 0;

    QORVAX_CLASS(SpawnRoutine, qorvax::Iterator, "Game.dll", "Game", "SpawnRoutine")
    {
        c.Abstract();
        c.VirtualMethod("MoveNext", &SpawnRoutine::MoveNext);
        c.VirtualMethod("Run", &SpawnRoutine::Run);
    }
};
} // namespace Game
