#include "Runtime/GraphicsDevice/GpuProgram.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GraphicsDevice/OpenGLES/GlslGpuProgramGLES.h"

namespace
{
const char* const kChannelNames[kShaderChannelCount] = {"VERTEX",    "NORMAL",    "COLOR",     "TEXCOORD",
                                                        "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TANGENT"};

bool IsOpenGLRenderer(GfxDeviceRenderer renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLCore;
}

// Program types 1-22 on an OpenGL renderer, by the GL level and the ES-compatibility flags.
bool IsOpenGLProgramTypeUsable(int32_t programType, const GraphicsCaps& caps)
{
    const int32_t level = caps.apiLevel;
    switch (programType)
    {
    case 2:
        return level == 4 || caps.hasES31Compatibility;
    case 3:
        return level == 3 || level == 4 || caps.hasES31Compatibility;
    case 4:
        return (level >= 2 && level <= 4) || caps.hasES3Compatibility;
    case 5:
        return (level >= 1 && level <= 4) || caps.hasES2Compatibility;
    case 6:
        return level >= 6 && level <= 13;
    case 7:
        return level >= 9 && level <= 13;
    case 8:
        return level >= 11 && level <= 13;
    default:
        return false;
    }
}

GfxDeviceRenderer ExecutingRenderer()
{
    return HasGfxDevice() ? GetRealGfxDevice().GetRenderer() : kGfxRendererNull;
}
} // namespace

int GetShaderChannelFromName(const char* name)
{
    if (name == nullptr) return kShaderChannelNone;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if (std::strcmp(name, kChannelNames[channel]) == 0) return channel;
    return kShaderChannelNone;
}

const char* GetShaderChannelName(int channel)
{
    return channel >= 0 && channel < kShaderChannelCount ? kChannelNames[channel] : nullptr;
}

ChannelAssigns::ChannelAssigns()
{
    std::memset(channels, kChannelAssignsNone, sizeof(channels));
}

void ChannelAssigns::Bind(int channel, int slot)
{
    if (slot != -1 && slot >= 0 && slot < kVertexInputComponentCount)
    {
        channels[slot] = uint8_t(channel);
        targetMask |= 1u << slot;
    }
    if (channel >= 0 && channel < 32) sourceMask |= 1u << channel;
}

int ChannelAssigns::GetChannelForSlot(int slot) const
{
    if (slot < 0 || slot >= kVertexInputComponentCount || channels[slot] == kChannelAssignsNone)
        return kShaderChannelNone;
    return channels[slot];
}

GpuProgramCreationOutput::~GpuProgramCreationOutput()
{
    delete m_Parameters;
    delete m_ChannelAssigns;
}

GpuProgramParameters& GpuProgramCreationOutput::GetParameters()
{
    if (m_Parameters == nullptr) m_Parameters = new GpuProgramParameters();
    return *m_Parameters;
}

ChannelAssigns& GpuProgramCreationOutput::GetChannelAssigns()
{
    if (m_ChannelAssigns == nullptr) m_ChannelAssigns = new ChannelAssigns();
    return *m_ChannelAssigns;
}

GpuProgram* CreateGpuProgram(int32_t programType, const char* source, GpuProgramCreationOutput& output)
{
    const GfxDeviceRenderer renderer = ExecutingRenderer();
    if (programType >= 1 && programType <= 22)
    {
        if (!IsOpenGLRenderer(renderer) || !IsOpenGLProgramTypeUsable(programType, GetGraphicsCaps()))
            return nullptr;
        return new GlslGpuProgramGLES(source != nullptr ? source : "", output);
    }
    if (programType == 23 || programType == 24)
    {
        if (renderer != kGfxRendererMetal) return nullptr;
        const char* text = source != nullptr ? source : "";
        return CreateGpuProgramMetal(programType, text, std::strlen(text), output);
    }
    ErrorString(
        "GpuProgram creation error: shader program type is unrecognised. You might have a precompiled "
        "shader asset from an old Tovra version.");
    return nullptr;
}

bool IsGpuProgramTypeUnsupported(int32_t programType)
{
    const GfxDeviceRenderer renderer = ExecutingRenderer();
    if (renderer == kGfxRendererNull) return false;
    if (programType >= 1 && programType <= 22)
        return !IsOpenGLRenderer(renderer) || !IsOpenGLProgramTypeUsable(programType, GetGraphicsCaps());
    if (programType == 23 || programType == 24) return renderer != kGfxRendererMetal;
    return false;
}

void ExtractDefineBlock(const std::string& name, const std::string& source, std::string& inside,
                        std::string* outside)
{
    const std::string opening = "#ifdef " + name;
    inside.clear();
    if (outside != nullptr) outside->clear();

    // Where the text after the previous block starts (the "#endif" and the character after it
    // dropped); clamped, as the source may end right at the directive.
    size_t afterPrevious = 0;
    bool foundBlock = false;
    size_t position = 0;
    for (;;)
    {
        const size_t markerStart = source.find(opening, position);
        if (markerStart == std::string::npos) break;
        const size_t markerEnd = markerStart + opening.size();
        if (markerEnd >= source.size() || std::strchr(" \t\n\v\f\r", source[markerEnd]) == nullptr)
        {
            position = markerStart + 1;
            continue;
        }

        int depth = 1;
        size_t scan = markerEnd;
        size_t endif = std::string::npos;
        while (depth > 0)
        {
            endif = source.find("#endif", scan);
            if (endif == std::string::npos) break;
            const size_t nestedIf = source.find("#if", scan);
            if (nestedIf != std::string::npos && nestedIf < endif)
            {
                ++depth;
                scan = nestedIf + 1;
            }
            else
            {
                --depth;
                scan = endif + 1;
            }
        }
        if (depth > 0) break;

        inside.append(source, markerEnd, endif - markerEnd);
        if (outside != nullptr && afterPrevious < markerStart)
            outside->append(source, afterPrevious, markerStart - afterPrevious);
        afterPrevious = std::min(endif + 7, source.size());
        foundBlock = true;
        position = endif + 1;
    }

    if (outside == nullptr) return;
    if (!foundBlock || inside.empty())
        *outside = source;
    else if (afterPrevious < source.size())
        outside->append(source, afterPrevious, std::string::npos);
}
