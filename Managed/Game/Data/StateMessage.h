#pragma once
// What the game hands to a state's OnMessage: a message of one kind. The three common kinds each
// have a class with one shared instance, made on first use and kept, so they are never allocated
// again: 1 a move has ended, 2 an animation clip has finished, 3 an attached effect has finished.
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class StateMessage : public qorvax::Object
{
public:
    int32_t kind;

    void ctor(int32_t messageKind) { kind = messageKind; }
    int32_t get_Kind() { return kind; }

    QORVAX_CLASS(StateMessage, qorvax::Object, "Game.dll", "Game", "StateMessage")
    {
        c.Field("kind", &StateMessage::kind, qorvax::kFieldPrivate);
        c.Constructor(&StateMessage::ctor);
        c.Property("Kind", &StateMessage::get_Kind);
    }
};

// One shared message of a fixed kind; `Self` is the class deriving from it.
template <class Self, int32_t Kind> class SharedStateMessage : public StateMessage
{
public:
    static constexpr int32_t kKind = Kind;

    void ctor() { StateMessage::ctor(Kind); }
    static Self* get_Instance()
    {
        if (s_Instance == nullptr)
            s_Instance = qorvax::New<Self>();
        return s_Instance;
    }

    QORVAX_GENERIC_CLASS(SharedStateMessage, StateMessage, "Game.dll", "Game", "SharedStateMessage`1")
    {
        c.GenericInstance(qorvax::type<Self>);
        c.StaticField("instance", &s_Instance, qorvax::kFieldPrivate);
        c.Constructor(&SharedStateMessage::ctor);
        c.Property("Instance", &SharedStateMessage::get_Instance);
    }

private:
    static inline Self* s_Instance = nullptr;
};

class MoveEndedMessage : public SharedStateMessage<MoveEndedMessage, 1>
{
    QORVAX_CLASS(MoveEndedMessage, SharedStateMessage, "Game.dll", "Game", "MoveEndedMessage")
    {
        c.Sealed();
        c.Constructor(&MoveEndedMessage::ctor);
    }
};

class ClipFinishedMessage : public SharedStateMessage<ClipFinishedMessage, 2>
{
    QORVAX_CLASS(ClipFinishedMessage, SharedStateMessage, "Game.dll", "Game", "ClipFinishedMessage")
    {
        c.Sealed();
        c.Constructor(&ClipFinishedMessage::ctor);
    }
};

class EffectFinishedMessage : public SharedStateMessage<EffectFinishedMessage, 3>
{
    QORVAX_CLASS(EffectFinishedMessage, SharedStateMessage, "Game.dll", "Game", "EffectFinishedMessage")
    {
        c.Sealed();
        c.Constructor(&EffectFinishedMessage::ctor);
    }
};
} // namespace Game
