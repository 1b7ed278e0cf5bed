#pragma once
#include <cstdint>

namespace ShaderLang
{
// A render-state number: the constant itself, or (property id other than -1) the value of that
// shader property at draw time.
struct StateValue
{
    float value;
    int32_t propertyId;
};

inline StateValue ConstantStateValue(float value)
{
    return {value, -1};
}
} // namespace ShaderLang
