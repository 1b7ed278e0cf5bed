#pragma once
// The built-in default skin "GameSkin/GameSkin.guiskin" (local identifier 11000): a script object
// of the managed GUISkin (its script "GUISkin", 12001) in the built-in font, its twenty styles with
// the button (normal, hover, active, on, on hover) and the window (normal, on) drawn over the 4 x 4
// "GameSkin/..." textures, a one-texel border around a lighter middle, and the label and toggle in
// light text colours. Written through a bound instance, so the managed runtime must be running.
#include "Runtime/Serialize/SerializedFileWriter.h"

namespace builtin_skin
{
inline constexpr long long kSkinIdentifier = 11000;
inline constexpr long long kSkinScriptIdentifier = 12001;

bool AddBuiltinSkin(SerializedFileWriter& writer);
} // namespace builtin_skin
