#pragma once
// The ways in which the OpenGL ES and the Metal device draw one frame apart by design, as rules
// that bring a record of one device to the other's terms. Each rule names what it tolerates;
// anything else two records of one draw differ in is a fault of a device.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/Metal/Tests/DrawRecord.h"
#include "Runtime/GraphicsDevice/ShaderChannel.h"

struct DrawRecordRule
{
    const char* name;
    // Applied to the OpenGL ES record, then to the Metal record (either may be empty).
    std::function<void(DrawRecord&)> onGLES;
    std::function<void(DrawRecord&)> onMetal;
};

namespace draw_record_rules
{
// The matrices that hold the device projection.
inline const char* const kProjectionMatrices[] = {"glstate_matrix_mvp", "glstate_matrix_projection",
                                                  "tovra_MatrixVP"};

// The device projection as the Metal device makes it from the caller's: the second row negated
// on render textures, whose projection is inverted so that their rows are addressed bottom first
// as OpenGL ES addresses them, and clip depth 0 to 1, the third row becoming the mean of the third
// and the fourth (column-major).
inline void ProjectToZeroToOneDepth(DrawRecord& r)
{
    for (const char* name : kProjectionMatrices)
    {
        const auto found = r.properties.find(name);
        if (found == r.properties.end() || found->second.size() != 16) continue;
        std::vector<float>& m = found->second;
        for (int column = 0; column < 4; ++column)
        {
            if (!r.backBuffer) m[size_t(1 + 4 * column)] = -m[size_t(1 + 4 * column)];
            m[size_t(2 + 4 * column)] = m[size_t(2 + 4 * column)] * 0.5f + m[size_t(3 + 4 * column)] * 0.5f;
        }
    }
}

// y' = max(0, height - y - h), the height clipped to what remains above 0.
inline void FlipInTarget(RectT<int>& rect, int height)
{
    const int y = std::max(0, height - rect.y - rect.height);
    rect.height = std::max(0, std::min(rect.height, height - y));
    rect.y = y;
}

inline void FlipBackBufferRects(DrawRecord& r)
{
    if (!r.backBuffer) return;
    FlipInTarget(r.viewport, r.targetHeight);
    FlipInTarget(r.scissor, r.targetHeight);
}

// The clear shader's pass for flags f is pass f, and its quad carries the colour as vertex colour.
inline void ClearQuadAsClear(DrawRecord& r, const std::string& clearShader)
{
    if (clearShader.empty() || r.shader != clearShader || !r.decodeFault.empty()) return;
    DrawRecord clear;
    clear.targetWidth = r.targetWidth;
    clear.targetHeight = r.targetHeight;
    clear.targetFormat = r.targetFormat;
    clear.backBuffer = r.backBuffer;
    clear.cleared = r.cleared;
    std::copy(r.clearColor, r.clearColor + 4, clear.clearColor);
    clear.depthCleared = r.depthCleared;
    clear.clearDepth = r.clearDepth;
    clear.stencilCleared = r.stencilCleared;
    clear.clearStencil = r.clearStencil;
    clear.clearInPass = uint32_t(r.pass) & 7u;
    const auto colour = r.channels.find(kShaderChannelColor);
    if (colour != r.channels.end() && colour->second.size() >= 4)
        std::copy(colour->second.begin(), colour->second.begin() + 4, clear.clearInPassColor);
    r = clear;
}

// Metal's white buffer: (1, 1, 1, 1) at every vertex of a channel the mesh lacks.
inline void WhiteForAbsentChannels(DrawRecord& r)
{
    for (int channel : r.absentChannels)
    {
        std::vector<float>& values = r.channels[channel];
        values.assign(values.size(), 1.0f);
    }
}
} // namespace draw_record_rules

// The rules of the two devices, by the name a test reports them with; clearShader names the shader
// of the rendering core's clearing quad.
inline std::vector<DrawRecordRule> DrawRecordRulesBetweenDevices(const std::string& clearShader)
{
    using namespace draw_record_rules;
    return {
        {"the projection converted to clip depth 0 to 1 (inverted on render textures)", &ProjectToZeroToOneDepth,
         nullptr},
        {"viewports flipped on back buffers", nullptr, &FlipBackBufferRects},
        {"a clear after a draw drawn as a quad", nullptr,
         [clearShader](DrawRecord& r) { ClearQuadAsClear(r, clearShader); }},
        {"the white buffer for a channel the mesh lacks", &WhiteForAbsentChannels, nullptr},
    };
}

// The first draw in which the frames' records differ once the rules are applied, named with its
// position and the field; empty when every draw is equal.
inline std::string FirstFrameDifference(std::vector<DrawRecord> gles, std::vector<DrawRecord> metal,
                                        const std::vector<DrawRecordRule>& rules)
{
    for (const DrawRecordRule& rule : rules)
    {
        if (rule.onGLES)
            for (DrawRecord& r : gles) rule.onGLES(r);
        if (rule.onMetal)
            for (DrawRecord& r : metal) rule.onMetal(r);
    }
    const size_t common = std::min(gles.size(), metal.size());
    for (size_t i = 0; i < common; ++i)
    {
        const std::string difference = FirstDrawRecordDifference(gles[i], metal[i]);
        if (!difference.empty())
            return "draw " + std::to_string(i) + " (" + gles[i].shader + " / " + metal[i].shader + "): " + difference;
    }
    if (gles.size() != metal.size())
        return "draw count: " + std::to_string(gles.size()) + " / " + std::to_string(metal.size());
    return "";
}
