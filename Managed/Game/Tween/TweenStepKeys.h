#pragma once
// The keys a running tween looks for in its table on every step and late update, and what it last
// found. A table changes only through its own operations, each of which advances its version, so
// the tween probes a key again only when `arguments` is another table or its version moved: a
// step reads one word of the table instead of hashing and probing per key.
#include <cstdint>

#include "Kits/Qorvax/Dictionary.h"
#include "Managed/Game/Tween/TweenArguments.h"

namespace Game
{
enum class StepKey : uint8_t
{
    OnStart,
    OnUpdate,
    OnComplete,
    IsChild,
    LookTarget,
    OrientToPath,
};

inline qorvax::String* StepKeyText(StepKey key)
{
    using TweenArguments::Key;
    switch (key)
    {
    case StepKey::OnStart: return Key<"onstart">();
    case StepKey::OnUpdate: return Key<"onupdate">();
    case StepKey::OnComplete: return Key<"oncomplete">();
    case StepKey::IsChild: return Key<"is_child">();
    case StepKey::LookTarget: return Key<"look_target">();
    case StepKey::OrientToPath: return Key<"orient_to_path">();
    }
    return nullptr;
}

struct StepKeyPresence
{
    // The table the bits describe; its holder reports it to the collector, so that no other table
    // can come to stand at its address while the bits are kept.
    qorvax::Hashtable* table = nullptr;
    int32_t version = 0;
    uint8_t known = 0;
    uint8_t present = 0;

    bool Holds(qorvax::Hashtable* arguments, StepKey key)
    {
        if (arguments != table || arguments->_version != version)
        {
            table = arguments;
            version = arguments->_version;
            known = present = 0;
        }
        const auto bit = uint8_t(1u << unsigned(key));
        if (!(known & bit))
        {
            known |= bit;
            if (TweenArguments::Has(arguments, StepKeyText(key)))
                present |= bit;
        }
        return (present & bit) != 0;
    }
};
} // namespace Game
