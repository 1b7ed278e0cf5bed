#pragma once
// One draw as either device issued it, in the engine's terms, so that the OpenGL ES and the Metal
// device's draws of one frame can be compared field by field.
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevice/GfxStateDescriptions.h"
#include "Runtime/Math/Rect.h"

// A texture a draw samples, by the property the programs name it with.
struct DrawRecordTexture
{
    int width = 0;
    int height = 0;
    // The pixel layout by name ("RGBA8", "RGBA8 sRGB", "RGBA16F", ...), alike on both devices.
    std::string format;
    // Level 0 as RGBA8, row 0 first (the row texture coordinate v = 0 reads); empty with texelsRead false when the texture could not
    // be read back, and then compared by size, format and sampler only.
    std::vector<uint8_t> texels;
    bool texelsRead = false;
    // Engine terms: 0 point, 1 bilinear, 2 trilinear; wrap 0 repeat, 1 clamp, 2 mirror, 3 mirror once.
    int filter = 0;
    int wrapU = 0;
    int wrapV = 0;
};

struct DrawRecord
{
    // The target: its size, its colour format (by the names textures use; the back buffer's is the
    // screen's own and not compared), whether it is the back buffer, and the values its pass
    // cleared colour, depth and stencil to (else they were loaded, or the target has none).
    int targetWidth = 0;
    int targetHeight = 0;
    std::string targetFormat;
    bool backBuffer = false;
    bool cleared = false;
    float clearColor[4] = {};
    bool depthCleared = false;
    float clearDepth = 0.0f;
    bool stencilCleared = false;
    int clearStencil = 0;

    // A clear of the target after the pass's first draw, recorded in the draws' order: its flags (1
    // colour, 2 depth, 4 stencil) and colour; 0 for a draw, whose other fields follow.
    uint32_t clearInPass = 0;
    float clearInPassColor[4] = {};

    // The programs that drew: their shader by name, the pass within its sub-shader and the keywords
    // of their variants, space-separated in name order.
    std::string shader;
    int pass = -1;
    std::string keywords;

    GfxPrimitiveType primitive = kPrimitiveTriangles;
    // By vertex channel, four floats for each vertex in the order the draw fetches them.
    std::map<int, std::vector<float>> channels;
    // The channels the programs read that the draw's mesh does not give.
    std::set<int> absentChannels;
    // Every constant both stages' programs read, by name, as floats.
    std::map<std::string, std::vector<float>> properties;

    std::map<std::string, DrawRecordTexture> textures;

    GfxBlendState blend;
    bool blendEnabled = false;
    GfxDepthState depth;
    // Engine compare and operation codes; left at their defaults while the test is off.
    GfxStencilState stencil;
    int stencilRef = 0;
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
    for (float v : values)
    {
        if (!text.empty()) text += ' ';
        text += std::to_string(v);
    }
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

// The textures of a record whose texels could not be read, compared by size, format and sampler.
inline std::string UnreadDrawRecordTextures(const DrawRecord& r)
{
    std::string names;
    for (const auto& [name, texture] : r.textures)
        if (!texture.texelsRead) names += (names.empty() ? "" : " ") + name;
    return names;
}

// The first field in which two records differ, named with both values; empty when they are equal.
inline std::string FirstDrawRecordDifference(const DrawRecord& a, const DrawRecord& b, float relativeTolerance = 1e-5f)
{
    using namespace draw_record_detail;
    if (!a.decodeFault.empty() || !b.decodeFault.empty()) return "not decoded: " + a.decodeFault + b.decodeFault;
    std::string found;
    auto check = [&](const char* what, const std::string& x, const std::string& y) {
        if (found.empty() && x != y) found = std::string(what) + ": " + x + " / " + y;
    };
    auto target = [](const DrawRecord& r) {
        return std::to_string(r.targetWidth) + "x" + std::to_string(r.targetHeight) +
               (r.backBuffer ? " back" : " " + r.targetFormat);
    };
    check("target", target(a), target(b));
    auto cleared = [](const DrawRecord& r) {
        std::string text = r.cleared ? Floats({r.clearColor, r.clearColor + 4}) : std::string("loaded");
        text += " depth ";
        text += r.depthCleared ? std::to_string(r.clearDepth) : std::string("loaded");
        text += " stencil ";
        text += r.stencilCleared ? std::to_string(r.clearStencil) : std::string("loaded");
        return text;
    };
    check("cleared", cleared(a), cleared(b));
    auto clear = [](const DrawRecord& r) {
        if (r.clearInPass == 0) return std::string("draw");
        return std::to_string(r.clearInPass) +
               ((r.clearInPass & 1) != 0 ? " " + Floats({r.clearInPassColor, r.clearInPassColor + 4}) : "");
    };
    check("clear in pass", clear(a), clear(b));
    auto program = [](const DrawRecord& r) {
        return r.shader + " pass " + std::to_string(r.pass) + " keywords '" + r.keywords + "'";
    };
    check("program", program(a), program(b));
    check("primitive", std::to_string(int(a.primitive)), std::to_string(int(b.primitive)));
    auto absent = [](const DrawRecord& r) {
        std::string text;
        for (int channel : r.absentChannels)
        {
            text += ' ';
            text += std::to_string(channel);
        }
        return text;
    };
    check("absent channels", absent(a), absent(b));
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
    for (const auto* side : {&a, &b})
        for (const auto& [name, texture] : side->textures)
            if ((side == &a ? b.textures : a.textures).count(name) == 0) check("texture", name, "missing");
    auto sampled = [](const DrawRecordTexture& t) {
        return std::to_string(t.width) + "x" + std::to_string(t.height) + " " + t.format + " filter " +
               std::to_string(t.filter) + " wrap " + std::to_string(t.wrapU) + " " + std::to_string(t.wrapV);
    };
    for (const auto& [name, texture] : a.textures)
    {
        const auto other = b.textures.find(name);
        if (other == b.textures.end()) continue;
        check(name.c_str(), sampled(texture), sampled(other->second));
        if (texture.texelsRead && other->second.texelsRead && texture.texels != other->second.texels)
        {
            size_t at = 0;
            while (at < texture.texels.size() && at < other->second.texels.size() &&
                   texture.texels[at] == other->second.texels[at])
                ++at;
            check((name + " texels").c_str(), "byte " + std::to_string(at), "differs");
        }
    }
    auto stencil = [](const DrawRecord& r) {
        const GfxStencilState& s = r.stencil;
        if (!s.stencilEnable) return std::string("off");
        std::string text = "ref " + std::to_string(r.stencilRef) + " read " + std::to_string(s.readMask) + " write " +
                           std::to_string(s.writeMask);
        for (int v : {s.stencilFuncFront, s.stencilPassOpFront, s.stencilFailOpFront, s.stencilZFailOpFront,
                      s.stencilFuncBack, s.stencilPassOpBack, s.stencilFailOpBack, s.stencilZFailOpBack})
        {
            text += ' ';
            text += std::to_string(v);
        }
        return text;
    };
    check("stencil", stencil(a), stencil(b));
    check("cull", std::to_string(int(a.cull)), std::to_string(int(b.cull)));
    check("viewport", Rect(a.viewport), Rect(b.viewport));
    check("scissor", Rect(a.scissor), Rect(b.scissor));
    return found;
}
