#pragma once
// What a unit fires: the prefab spawned, the model point it leaves from, its flight speed, and the
// effects and sounds played where it hits.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
// One entry of a hit-effect list: kind 0 spawns the named effect, kind 1 plays the named sound
// with the flag; other kinds are skipped.
class HitEffect : public qorvax::Object
{
public:
    static constexpr int32_t kKindEffect = 0;
    static constexpr int32_t kKindSound = 1;

    int32_t kind;
    qorvax::String* name;
    int32_t soundFlag;

    void ctor(int32_t entryKind, qorvax::String* entryName, int32_t flag)
    {
        kind = entryKind;
        name = entryName;
        soundFlag = flag;
    }

    QORVAX_CLASS(HitEffect, qorvax::Object, "Game.dll", "Game", "HitEffect")
    {
        c.Field("kind", &HitEffect::kind);
        c.Field("name", &HitEffect::name);
        c.Field("soundFlag", &HitEffect::soundFlag);
        c.Constructor(&HitEffect::ctor);
    }
};

class AttackDescription : public qorvax::Object
{
public:
    using HitEffectList = qorvax::List<HitEffect*>;

    qorvax::String* prefabName;
    qorvax::String* pointName;
    float speed;
    HitEffectList* hitEffects;

    void ctor() { hitEffects = qorvax::New<HitEffectList>(); }

    QORVAX_CLASS(AttackDescription, qorvax::Object, "Game.dll", "Game", "AttackDescription")
    {
        c.Field("prefabName", &AttackDescription::prefabName);
        c.Field("pointName", &AttackDescription::pointName);
        c.Field("speed", &AttackDescription::speed);
        c.Field("hitEffects", &AttackDescription::hitEffects);
        c.Constructor(&AttackDescription::ctor);
    }
};
} // namespace Game
