#pragma once
// The argument table of a tween: a hash table from lower-case text keys to values tested by their
// exact run-time type. Its enumerations, the texts of the type and method codes, and the
// operations that build, normalise and read a table without a component.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Kits/Qorvax/Dictionary.h"
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
enum class LoopType : int32_t
{
    None = 0,
    Loop = 1,
    PingPong = 2,
};
QORVAX_ENUM(LoopType, "Game.dll", "Game", "LoopType")
{
    c.Value("None", LoopType::None);
    c.Value("Loop", LoopType::Loop);
    c.Value("PingPong", LoopType::PingPong);
}

// Material colour properties by name.
enum class ColorProperty : int32_t
{
    _Color = 0,
    _SpecColor = 1,
    _EmissionColor = 2,
    _ReflectColor = 3,
};
QORVAX_ENUM(ColorProperty, "Game.dll", "Game", "ColorProperty")
{
    c.Value("_Color", ColorProperty::_Color);
    c.Value("_SpecColor", ColorProperty::_SpecColor);
    c.Value("_EmissionColor", ColorProperty::_EmissionColor);
    c.Value("_ReflectColor", ColorProperty::_ReflectColor);
}

// The values of `type` and `method`. Some texts are keys as well (`to`, `scale`, `position`,
// `rotation`, `color`): one and the same text.
namespace TweenCodes
{
inline constexpr const char* kValue = "value";
inline constexpr const char* kColor = "color";
inline constexpr const char* kAudio = "audio";
inline constexpr const char* kMove = "move";
inline constexpr const char* kScale = "scale";
inline constexpr const char* kRotate = "rotate";
inline constexpr const char* kShake = "shake";
inline constexpr const char* kPunch = "punch";
inline constexpr const char* kLook = "look";
inline constexpr const char* kOneShot = "one_shot";
inline constexpr const char* kTo = "to";
inline constexpr const char* kBy = "by";
inline constexpr const char* kAdd = "add";
inline constexpr const char* kPosition = "position";
inline constexpr const char* kRotation = "rotation";
inline constexpr const char* kFloat = "float";
inline constexpr const char* kVector2 = "vector2";
inline constexpr const char* kVector3 = "vector3";
inline constexpr const char* kRect = "rect";
} // namespace TweenCodes

namespace TweenArguments
{
// Alternating keys and values; an odd count logs its error and gives null, a repeated key raises
// the duplicate-key error.
qorvax::Hashtable* MakeArgumentTable(qorvax::Array<qorvax::Object*>* args);
// Converts the 32-bit integers and doubles of `table` to floats in place and returns a new table
// under the invariant lower-cased text of each key. Two keys that lower-case alike raise the
// duplicate-key error (after the conversion).
qorvax::Hashtable* NormalizeArguments(qorvax::Hashtable* table);
// A random version-4 identifier: 36 lower-case characters.
qorvax::String* MakeTweenId();

// A key spelled in the code as a template argument, `Key<"onupdate">()`: its literal string is
// looked up once per key, so a per-step check costs only the table's probe.
template <size_t N> struct KeyText
{
    char text[N];
    constexpr KeyText(const char (&spelled)[N]) { std::copy_n(spelled, N, text); }
};
template <KeyText K> qorvax::String* Key()
{
    static qorvax::String* const literal = qorvax::StringLiteral(K.text);
    return literal;
}

// The value under `key`: null when absent. Keys are texts the code spells out.
qorvax::Object* Get(qorvax::Hashtable* table, const char* key);
bool Has(qorvax::Hashtable* table, const char* key);
inline qorvax::Object* Get(qorvax::Hashtable* table, qorvax::String* key) { return table->get_Item(key); }
inline bool Has(qorvax::Hashtable* table, qorvax::String* key) { return table->ContainsKey(key); }
// `(T)table[key]` of a value type: null raises the null-reference error, another type the
// invalid-cast error.
template <class T> T Read(qorvax::Hashtable* table, const char* key)
{
    return qorvax::UnboxValue<T>(Get(table, key));
}
qorvax::String* ReadText(qorvax::Hashtable* table, const char* key);
// The enumeration rule for a present key: a value of exactly the enumeration's class, else a member
// name (or names, or a number) as text, case ignored; anything else warns about `role` and gives
// the fallback. A null value raises the null-reference error.
int64_t ReadEnumeration(qorvax::Hashtable* table, const char* key, qorvax::Class* enumeration, int64_t fallback,
                        const char* role);
// The warning of the enumeration rule: `key` names no member of the `role` enumeration.
void WarnNotAMember(const char* key, const char* role);
} // namespace TweenArguments
} // namespace Game
