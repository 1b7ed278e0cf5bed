#pragma once
// An object that survives scene loads; Create makes one of its own.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class PersistentObject : public TovraEngine::QorvaxBehaviour
{
public:
    void Start() { TovraEngine::Object::DontDestroyOnLoad(get_gameObject()); }
    static PersistentObject* Create()
    {
        auto* gameObject =
            qorvax::New<TovraEngine::GameObject>(qorvax::StringNew(Literals::kObjectPersistentObject));
        return gameObject->AddComponent<PersistentObject>();
    }

    QORVAX_CLASS(PersistentObject, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "PersistentObject")
    {
        c.Method("Start", &PersistentObject::Start);
        c.Method("Create", &PersistentObject::Create);
    }
};
} // namespace Game
