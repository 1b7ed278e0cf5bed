#pragma once
// The graphics device's stencil and colour-write enumerations as scripts name them: the values are
// the ones the device maps to its stencil operations, comparisons and channel masks.
#include "Kits/Qorvax/Qorvax.h"

namespace TovraEngine
{
enum class StencilOp : int32_t
{
    Keep = 0,
    Zero = 1,
    Replace = 2,
    IncrementSaturate = 3,
    DecrementSaturate = 4,
    Invert = 5,
    IncrementWrap = 6,
    DecrementWrap = 7,
};
QORVAX_ENUM(StencilOp, "TovraEngine.dll", "TovraEngine.Rendering", "StencilOp")
{
    c.Value("Keep", StencilOp::Keep);
    c.Value("Zero", StencilOp::Zero);
    c.Value("Replace", StencilOp::Replace);
    c.Value("IncrementSaturate", StencilOp::IncrementSaturate);
    c.Value("DecrementSaturate", StencilOp::DecrementSaturate);
    c.Value("Invert", StencilOp::Invert);
    c.Value("IncrementWrap", StencilOp::IncrementWrap);
    c.Value("DecrementWrap", StencilOp::DecrementWrap);
}

enum class CompareFunction : int32_t
{
    Disabled = 0,
    Never = 1,
    Less = 2,
    Equal = 3,
    LessEqual = 4,
    Greater = 5,
    NotEqual = 6,
    GreaterEqual = 7,
    Always = 8,
};
QORVAX_ENUM(CompareFunction, "TovraEngine.dll", "TovraEngine.Rendering", "CompareFunction")
{
    c.Value("Disabled", CompareFunction::Disabled);
    c.Value("Never", CompareFunction::Never);
    c.Value("Less", CompareFunction::Less);
    c.Value("Equal", CompareFunction::Equal);
    c.Value("LessEqual", CompareFunction::LessEqual);
    c.Value("Greater", CompareFunction::Greater);
    c.Value("NotEqual", CompareFunction::NotEqual);
    c.Value("GreaterEqual", CompareFunction::GreaterEqual);
    c.Value("Always", CompareFunction::Always);
}

enum class ColorWriteMask : int32_t
{
    Alpha = 1,
    Blue = 2,
    Green = 4,
    Red = 8,
    All = 15,
};
QORVAX_ENUM(ColorWriteMask, "TovraEngine.dll", "TovraEngine.Rendering", "ColorWriteMask")
{
    c.Value("Alpha", ColorWriteMask::Alpha);
    c.Value("Blue", ColorWriteMask::Blue);
    c.Value("Green", ColorWriteMask::Green);
    c.Value("Red", ColorWriteMask::Red);
    c.Value("All", ColorWriteMask::All);
}
} // namespace TovraEngine
