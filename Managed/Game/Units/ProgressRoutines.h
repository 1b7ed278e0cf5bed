#pragma once
// The progress service's coroutines: each holds its arguments and the service, resumes by its
// state number (0 at first, -1 when finished) and yields null for one frame or a WaitForSeconds.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/SavedPart.h"
#include "Managed/Game/Units/ProgressService.h"

namespace Game
{
class ProgressRoutine : public qorvax::Iterator
{
public:
    ProgressService* service;

    QORVAX_CLASS(ProgressRoutine, qorvax::Iterator, "Game.dll", "Game", "ProgressRoutine")
    {
        c.Abstract();
        c.Field("service", &ProgressRoutine::service);
    }

protected:
    // Yields: a frame (no seconds) or a wait of that many seconds, then resumes at `next`.
    bool Wait(int32_t next, float seconds = 0.0f);
    bool Finish()
    {
        state = -1;
        current = nullptr;
        return false;
    }
};

// Saves its parts in order when started, then waits (a frame, or its seconds) and ends.
class SaveRoutine : public ProgressRoutine
{
public:
    qorvax::Array<SavedPart*>* parts;
    float waitSeconds;

    bool MoveNext() override;

    QORVAX_CLASS(SaveRoutine, ProgressRoutine, "Game.dll", "Game", "SaveRoutine")
    {
        c.Field("parts", &SaveRoutine::parts);
        c.Field("waitSeconds", &SaveRoutine::waitSeconds);
        c.VirtualMethod("MoveNext", &SaveRoutine::MoveNext);
    }
};

class ReloadAllRoutine : public ProgressRoutine
{
public:
    TovraEngine::Events::EventCallback<>* callback;

    bool MoveNext() override;

    QORVAX_CLASS(ReloadAllRoutine, ProgressRoutine, "Game.dll", "Game", "ReloadAllRoutine")
    {
        c.Field("callback", &ReloadAllRoutine::callback);
        c.VirtualMethod("MoveNext", &ReloadAllRoutine::MoveNext);
    }
};

class GrantCurrencyRoutine : public ProgressRoutine
{
public:
    int32_t kind;
    int32_t amount;

    bool MoveNext() override;

    QORVAX_CLASS(GrantCurrencyRoutine, ProgressRoutine, "Game.dll", "Game", "GrantCurrencyRoutine")
    {
        c.Field("kind", &GrantCurrencyRoutine::kind);
        c.Field("amount", &GrantCurrencyRoutine::amount);
        c.VirtualMethod("MoveNext", &GrantCurrencyRoutine::MoveNext);
    }
};

class BuyRoutine : public ProgressRoutine
{
public:
    ItemRecord* item;

    bool MoveNext() override;

    QORVAX_CLASS(BuyRoutine, ProgressRoutine, "Game.dll", "Game", "BuyRoutine")
    {
        c.Field("item", &BuyRoutine::item);
        c.VirtualMethod("MoveNext", &BuyRoutine::MoveNext);
    }
};
} // namespace Game
