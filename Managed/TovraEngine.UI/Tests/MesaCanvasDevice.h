#pragma once
// The OpenGL ES device on Mesa with what canvas graphics draw with: the built-in textures and the
// default canvas shader under "UI/Default". Canvases assign their graphics' depths as they draw,
// so UI tests that raycast graphics run their frames on it too.
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"

class Object;
class ScriptMapper;
class Shader;

namespace ui_tests
{
class MesaCanvasDevice : public MesaDeviceFixture
{
public:
    // False when the machine has no GL context.
    bool StartCanvasDevice();
    void StopCanvasDevice();
    // Starts a device frame cleared to the colour (depth and stencil too), for the next player-loop
    // frame to draw into.
    void BeginDrawnFrame(const ColorRGBAf& clear = ColorRGBAf(0, 0, 0, 1));

private:
    Shader* m_Shader = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    Object* m_SavedMapper = nullptr;
    bool m_OwnsContext = false;
};
} // namespace ui_tests
