#pragma once
// One draw as either device issued it, in the engine's terms, so that the OpenGL ES and the Metal
// device's draws of one frame can be compared field by field.
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevice/GfxStateDescriptions.h"
#include "Runtime/Math/Rect.h"

struct DrawRecord
{
    // The target: its size, whether it is the back buffer, and the colour it was cleared to when the
    // pass cleared it (else its contents were loaded).
    int targetWidth = 0;
    int targetHeight = 0;
    bool backBuffer = false;
    bool cleared = false;
    float clearColor[4] = {};

    GfxPrimitiveType primitive = kPrimitiveTriangles;
    // By vertex channel, four floats for each vertex in the order the draw fetches them.
    std::map<int, std::vector<float>> channels;
    // Every constant both stages' programs read, by name, as floats.
    std::map<std::string, std::vector<float>> properties;

    GfxBlendState blend;
    bool blendEnabled = false;
    GfxDepthState depth;
    CullMode cull = kCullOff;
    // Measured from the bottom of the target.
    RectT<int> viewport;
    RectT<int> scissor;

    // Why the draw could not be read whole; a record with one fails every comparison.
    std::string decodeFault;
};

namespace draw_record_detail
{
inline std::string Floats(const std::vector<float>& values)
{
    std::string text;
    for (float v : values) text += (text.empty() ? "" : " ") + std::to_string(v);
    return text;
}

// Matrices (16 floats) within the relative tolerance of the larger magnitude; all else exactly.
inline bool SameValues(const std::vector<float>& a, const std::vector<float>& b, float tolerance)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (a.size() != 16)
        {
            if (a[i] != b[i]) return false;
            continue;
        }
        const float scale = std::fmax(1.0f, std::fmax(std::fabs(a[i]), std::fabs(b[i])));
        if (std::fabs(a[i] - b[i]) > tolerance * scale) return false;
    }
    return true;
}

inline std::string Rect(const RectT<int>& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}
} // namespace draw_record_detail

// The first field in which two records differ, named with both values; empty when they are equal.
inline std::string FirstDrawRecordDifference(const DrawRecord& a, const DrawRecord& b, float relativeTolerance = 1e-5f)
{
    using namespace draw_record_detail;
    if (!a.decodeFault.empty() || !b.decodeFault.empty()) return "not decoded: " + a.decodeFault + b.decodeFault;
    std::string found;
    auto check = [&](const char* what, const std::string& x, const std::string& y) {
        if (found.empty() && x != y) found = std::string(what) + ": " + x + " / " + y;
    };
    check("target", std::to_string(a.targetWidth) + "x" + std::to_string(a.targetHeight) + (a.backBuffer ? " back" : ""),
          std::to_string(b.targetWidth) + "x" + std::to_string(b.targetHeight) + (b.backBuffer ? " back" : ""));
    check("cleared", a.cleared ? Floats({a.clearColor, a.clearColor + 4}) : "loaded",
          b.cleared ? Floats({b.clearColor, b.clearColor + 4}) : "loaded");
    check("primitive", std::to_string(int(a.primitive)), std::to_string(int(b.primitive)));
    for (const auto* side : {&a, &b})
        for (const auto& [channel, values] : side->channels)
            if ((side == &a ? b.channels : a.channels).count(channel) == 0)
                check("channel", std::to_string(channel), "missing");
    for (const auto& [channel, values] : a.channels)
    {
        const auto other = b.channels.find(channel);
        if (other != b.channels.end() && values != other->second)
            check(("channel " + std::to_string(channel)).c_str(), Floats(values), Floats(other->second));
    }
    for (const auto* side : {&a, &b})
        for (const auto& [name, values] : side->properties)
            if ((side == &a ? b.properties : a.properties).count(name) == 0) check("property", name, "missing");
    for (const auto& [name, values] : a.properties)
    {
        const auto other = b.properties.find(name);
        if (other != b.properties.end() && !SameValues(values, other->second, relativeTolerance))
            check(name.c_str(), Floats(values), Floats(other->second));
    }
    auto blend = [](const DrawRecord& r) {
        if (!r.blendEnabled) return std::string("off");
        const GfxBlendState& s = r.blend;
        return std::to_string(s.srcBlend) + " " + std::to_string(s.dstBlend) + " " + std::to_string(s.srcBlendAlpha) + " " +
               std::to_string(s.dstBlendAlpha) + " op " + std::to_string(s.blendOp) + " " + std::to_string(s.blendOpAlpha) +
               " mask " + std::to_string(s.renderTargetWriteMask);
    };
    check("blend", blend(a), blend(b));
    check("depth", std::to_string(a.depth.depthFunc) + (a.depth.depthWrite ? " write" : ""),
          std::to_string(b.depth.depthFunc) + (b.depth.depthWrite ? " write" : ""));
    check("cull", std::to_string(int(a.cull)), std::to_string(int(b.cull)));
    check("viewport", Rect(a.viewport), Rect(b.viewport));
    check("scissor", Rect(a.scissor), Rect(b.scissor));
    return found;
}
