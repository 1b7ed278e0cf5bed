#include "Managed/TovraEngine.UI/Tests/MesaCanvasDevice.h"

#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Tests/GlslPassShaderSource.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "tools/serialized_file_writer/CanvasShaders.h"

namespace ui_tests
{
bool MesaCanvasDevice::StartCanvasDevice()
{
    if (!StartMesaFrame(ColorRGBAf(0, 0, 0, 1))) return false;
    InitBuiltinShaderParamNames();
    if (GetPassRenderContext() == nullptr)
    {
        InitPassRenderContext();
        m_OwnsContext = true;
    }
    // Graphics draw the built-in white texture.
    InitializeBuiltinTextures();
    // The default canvas material finds "UI/Default" through the shader name map.
    m_Shader = LoadGlslPassShader(canvas_shaders::CanvasDefaultShader());
    if (m_Shader == nullptr) return false;
    m_SavedMapper = GetGlobalManagerSlot(kScriptMapper);
    m_Mapper = static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Mapper->AddShader(m_Shader, "UI/Default");
    SetGlobalManagerSlot(kScriptMapper, m_Mapper);
    return true;
}

void MesaCanvasDevice::StopCanvasDevice()
{
    if (m_Mesa == nullptr) return;
    if (m_Mapper != nullptr)
    {
        SetGlobalManagerSlot(kScriptMapper, m_SavedMapper);
        Object::DeleteObjectNow(m_Mapper);
    }
    if (m_Shader != nullptr) Object::DeleteObjectNow(m_Shader);
    CleanupBuiltinTextures();
    if (m_OwnsContext) CleanupPassRenderContext();
    m_Mesa.reset();
    SetGfxDevice(nullptr);
}

void MesaCanvasDevice::BeginDrawnFrame(const ColorRGBAf& clear)
{
    GfxDevice& device = *m_Mesa->device;
    if (!device.IsInsideFrame()) device.BeginFrame();
    device.SetViewport(RectT<int>(0, 0, kMainSurfaceWidth, kMainSurfaceHeight));
    device.Clear(kGfxClearAll, clear, 1.0f, 0);
}
} // namespace ui_tests
