#pragma once
// The built-in default skin "GameSkin/GameSkin.guiskin" (local identifier 11000): a script object
// of the managed GUISkin (its script "GUISkin", 12001) in the built-in font, its twenty styles with
// the button (normal, hover, active, on, on hover) and the window (normal, on) drawn over the 4 x 4
// "GameSkin/..." textures, a one-texel border around a lighter middle, and the label and toggle in
// light text colours. Written through a bound instance, so the managed runtime must be running.
#include "Runtime/Serialize/SerializedFileWriter.h"

#include <cstdint>

namespace builtin_skin
{
inline constexpr long long kSkinIdentifier = 11000;
inline constexpr long long kSkinScriptIdentifier = 12001;

// The styles' textures: kTextureSize texels square, the outer ring of texels the edge colour, the
// rest the middle colour (RGBA). Stored with their default filtering (bilinear) and wrapping.
inline constexpr int kTextureSize = 4;
struct SkinTexture
{
    long long identifier;
    const char* name;
    uint8_t edge[4];
    uint8_t middle[4];
};
inline constexpr SkinTexture kButtonTexture = {11006, "button", {72, 72, 72, 255}, {110, 110, 110, 255}};
inline constexpr SkinTexture kSkinTextures[] = {
    kButtonTexture,
    {11003, "button hover", {88, 88, 88, 255}, {132, 132, 132, 255}},
    {11002, "button active", {40, 40, 40, 255}, {80, 80, 80, 255}},
    {11005, "button on", {40, 56, 88, 255}, {70, 96, 140, 255}},
    {11004, "button on hover", {56, 72, 104, 255}, {90, 116, 160, 255}},
    {11023, "window", {30, 30, 30, 240}, {60, 60, 60, 240}},
    {11022, "window on", {36, 36, 48, 240}, {72, 72, 90, 240}},
};

// The button's and the window's offsets (left, right, top, bottom); the other styles have none.
inline constexpr int kBorder[4] = {1, 1, 1, 1};
inline constexpr int kPadding[4] = {6, 6, 3, 3};
inline constexpr int kMargin[4] = {4, 4, 4, 4};
// The label's and the toggle's text colours, normal and on; every other text is black.
inline constexpr float kLetteredNormalText[4] = {0.9f, 0.9f, 0.9f, 1.0f};
inline constexpr float kLetteredOnText[4] = {1.0f, 1.0f, 1.0f, 1.0f};

bool AddBuiltinSkin(SerializedFileWriter& writer);
} // namespace builtin_skin
