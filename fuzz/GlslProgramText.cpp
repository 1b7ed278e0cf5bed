// Hostile GLSL program text: the stage split, the driver patches and the attribute scan must stay
// inside the text whatever its directives and names (no GL is called).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/GlslProgramTextGLES.h"

namespace
{
int SilentConsole(int, const char*, va_list)
{
    return 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const GlslStageSources sources = SplitGlslStages(text);

    std::string inside, outside;
    ExtractDefineBlock("VERTEX", text, inside, &outside);

    GraphicsCaps caps;
    caps.isAdreno = true;
    caps.isPowerVR = true;
    caps.hasHighpFragmentFloat = (size & 1) != 0;
    SetConsoleCallback(SilentConsole);
    for (GLContextLevel level : {kGLLevelES2, kGLLevelES30, kGLLevelCore45})
    {
        std::string vertex = sources.vertex;
        PatchAdrenoES3(vertex, caps, level);
        const std::string fragment = PatchFragmentSource(sources.fragment, caps, level, true);
        if (fragment.size() < sources.fragment.size()) __builtin_trap();
    }
    SetConsoleCallback(nullptr);
    GlslSourceSamplesTextures(sources.vertex);

    ChannelAssigns channels;
    std::vector<GlslAttributeBinding> bindings;
    FindGlslAttributeBindings(sources.vertex, 11, channels, bindings);
    for (const GlslAttributeBinding& binding : bindings)
        if (binding.location < 0 || binding.location > 25) __builtin_trap();
    return 0;
}
