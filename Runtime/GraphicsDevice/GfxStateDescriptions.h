#pragma once
#include <compare>
#include <cstdint>

// Device-independent descriptions of fixed-function render state. Devices turn each into a state
// object once and key their caches by these fields, so equality is field by field: padding bytes
// never take part.

struct GfxBlendState
{
    uint32_t renderTargetWriteMask = 15; // bit 3 red, 2 green, 1 blue, 0 alpha
    uint8_t srcBlend = 1;                // engine factor codes: 0 Zero, 1 One
    uint8_t dstBlend = 0;
    uint8_t srcBlendAlpha = 1;
    uint8_t dstBlendAlpha = 0;
    uint8_t blendOp = 0;
    uint8_t blendOpAlpha = 0;
    bool alphaToMask = false;

    bool operator==(const GfxBlendState&) const = default;
    auto operator<=>(const GfxBlendState&) const = default;
};

struct GfxDepthState
{
    bool depthWrite = true;
    uint8_t depthFunc = 4; // engine compare code; 0 disables the test

    bool operator==(const GfxDepthState&) const = default;
    auto operator<=>(const GfxDepthState&) const = default;
};

struct GfxStencilState
{
    bool stencilEnable = false;
    uint8_t readMask = 0xFF;
    uint8_t writeMask = 0xFF;
    uint8_t stencilFuncFront = 8;
    uint8_t stencilPassOpFront = 0;
    uint8_t stencilFailOpFront = 0;
    uint8_t stencilZFailOpFront = 0;
    uint8_t stencilFuncBack = 8;
    uint8_t stencilPassOpBack = 0;
    uint8_t stencilFailOpBack = 0;
    uint8_t stencilZFailOpBack = 0;

    bool operator==(const GfxStencilState&) const = default;
    auto operator<=>(const GfxStencilState&) const = default;
};

struct GfxRasterState
{
    int32_t cullMode = 2; // 0 none, 1 front, 2 back
    int32_t depthBias = 0;
    float slopeScaledDepthBias = 0.0f;

    bool operator==(const GfxRasterState&) const = default;
    auto operator<=>(const GfxRasterState&) const = default;
};

// State objects a device hands out for descriptions; each device derives its own. Their addresses
// identify the state: equal descriptions yield the same object.
struct DeviceBlendState
{
    GfxBlendState sourceState;
};
struct DeviceDepthState
{
    GfxDepthState sourceState;
};
struct DeviceStencilState
{
    GfxStencilState sourceState;
};
struct DeviceRasterState
{
    GfxRasterState sourceState;
};
