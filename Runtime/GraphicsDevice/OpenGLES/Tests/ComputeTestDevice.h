#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "Platform/iOS/ShellGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/GLESDeviceSurfaces.h"

// The shell's rendering API selected while a device starts: 4 and 5 give the compute levels, 45
// a desktop core context.
struct SelectedRenderingApiScope
{
    explicit SelectedRenderingApiScope(int api) : saved(GetSelectedRenderingAPI()) { SetSelectedRenderingAPI(api); }
    ~SelectedRenderingApiScope() { SetSelectedRenderingAPI(saved); }
    SelectedRenderingApiScope(const SelectedRenderingApiScope&) = delete;
    SelectedRenderingApiScope& operator=(const SelectedRenderingApiScope&) = delete;
    int saved;
};

// An OpenGL ES device on Mesa at a level chosen through the shell's API code (renderer 11), or at
// the desktop level (renderer 17).
class ComputeTestDevice : private SelectedRenderingApiScope, public GLESDeviceSurfaces
{
public:
    explicit ComputeTestDevice(int apiCode = 4, int rendererCode = kGfxRendererOpenGLES3x)
        : SelectedRenderingApiScope(apiCode), GLESDeviceSurfaces(rendererCode)
    {
    }
    bool HasCompute() const { return device != nullptr && device->GetApi().GetCaps().hasComputeShader; }
};

// Render-texture formats of texture identifiers for image binding, in place of registered render
// textures.
inline std::map<int32_t, int>& ComputeTestImageFormats()
{
    static std::map<int32_t, int> formats;
    return formats;
}

inline int ComputeTestImageFormat(int32_t textureID)
{
    const auto found = ComputeTestImageFormats().find(textureID);
    return found != ComputeTestImageFormats().end() ? found->second : -1;
}

// glMemoryBarrier calls, forwarded to the driver when one is given.
struct MemoryBarrierLog
{
    static std::vector<uint32_t>& Calls()
    {
        static std::vector<uint32_t> calls;
        return calls;
    }
    static decltype(GLApiGLES::glMemoryBarrier)& Real()
    {
        static decltype(GLApiGLES::glMemoryBarrier) real;
        return real;
    }
    static void GL_APIENTRY Record(GLbitfield bits)
    {
        Calls().push_back(bits);
        if (Real() != nullptr) Real()(bits);
    }
    static void Install(GLApiGLES& api, bool forward)
    {
        Real() = forward ? api.glMemoryBarrier : nullptr;
        api.glMemoryBarrier = Record;
        Calls().clear();
    }
    static int Count(uint32_t bit)
    {
        int count = 0;
        for (uint32_t bits : Calls())
            if ((bits & bit) != 0) ++count;
        return count;
    }
};
