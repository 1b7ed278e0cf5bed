#include <algorithm>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"

namespace
{
const float kZTestAlways = 8.0f;
const float kZTestLessEqual = 4.0f;

void SetGUIZTestMode(float mode)
{
    static const ShaderPropertyID id = ShaderPropertyID::GetID("tovra_GUIZTestMode");
    if (PassRenderContext* context = GetPassRenderContext())
        context->properties.SetFloat(id, mode);
}

bool IsLiveCamera(Camera* camera)
{
    return camera != nullptr && camera->IsActiveAndEnabled();
}
} // namespace

void CanvasManager::UpdateCanvases()
{
    if (!m_ScriptMethodLooked)
    {
        m_WillRenderCanvases =
            ScriptingFindMethodByNames("TovraEngine.dll", "TovraEngine", "Canvas", "SendWillRenderCanvases");
        m_ScriptMethodLooked = true;
    }
    if (!m_WillRenderCanvases.IsNull())
    {
        ScriptingExceptionPtr exception = nullptr;
        ScriptingInvocation(m_WillRenderCanvases).Invoke(&exception);
    }
    // A script may add or remove canvases while they update.
    for (UI::Canvas* canvas : std::vector<UI::Canvas*>(m_RootCanvases))
        if (IsRootListed(*canvas))
            canvas->UpdateBatches(false);
}

void CanvasManager::FollowCameras()
{
    for (UI::Canvas* canvas : m_RootCanvases)
        if (canvas->GetEffectiveRenderMode() == UI::Canvas::kScreenSpaceCamera)
            if (const int changed = canvas->FollowCamera())
                if (Transform* transform = canvas->GetTransformPtr())
                    transform->SendTransformChanged(changed);
}

void CanvasManager::DrawOverlayCanvases(int display)
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr || !HasGfxDevice())
        return;
    const int width = screen->GetWidth(), height = screen->GetHeight();
    if (width <= 0 || height <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    device.SetViewport(RectT<int>(0, 0, width, height));
    SetBuiltinVectorByName(device.GetBuiltinParamValues(), "_ScreenParams",
                           {float(width), float(height), 1.0f + 1.0f / float(width), 1.0f + 1.0f / float(height)});
    SetGUIZTestMode(kZTestAlways);
    const Matrix4x4f ortho = Matrix4x4f::MakeOrtho(0.0f, float(width), 0.0f, float(height), -1000.0f, 1000.0f);
    for (UI::Canvas* canvas : m_RootCanvases)
    {
        UI::Canvas& root = canvas->GetRootCanvas();
        if (root.GetTargetDisplay() != display || canvas->GetEffectiveRenderMode() != UI::Canvas::kScreenSpaceOverlay)
            continue;
        Matrix4x4f rootToWorld;
        if (Transform* rootTransform = root.GetTransformPtr())
            rootTransform->GetLocalToWorldMatrix(rootToWorld);
        DrawOverlayCanvas(*canvas, ortho * rootToWorld);
    }
}

void CanvasManager::DrawOverlayCanvas(UI::Canvas& canvas, const Matrix4x4f& projection)
{
    CanvasBatchData& data = canvas.GetBatchData();
    CanvasBatcher::Sync(data);
    GfxDevice& device = GetGfxDevice();
    PassRenderContext* context = GetPassRenderContext();
    size_t nested = 0;
    const std::vector<UI::Canvas*>& nestedCanvases = canvas.GetNestedCanvases();
    for (const CanvasBatchGroup& group : data.groups)
    {
        if (group.isNestedCanvas)
        {
            if (nested < nestedCanvases.size())
                DrawOverlayCanvas(*nestedCanvases[nested++], projection);
            continue;
        }
        auto* material = dynamic_cast<Material*>(FindInstanceIDInMap(group.material));
        Shader* shader = material != nullptr ? material->GetShader() : nullptr;
        if (shader == nullptr || context == nullptr || data.vertexBuffer == nullptr || data.indexBuffer == nullptr)
            continue;
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(Matrix4x4f::MakeIdentity());
        device.SetWorldMatrix(Matrix4x4f::MakeIdentity());
        const VertexStreamSource stream = {static_cast<VertexBuffer*>(data.vertexBuffer), uint32_t(data.vertexStride)};
        for (int pass = 0; pass < material->GetPassCount(); ++pass)
        {
            const ChannelAssigns* channels = material->SetPass(pass, *context, shader->GetActiveSubShaderIndex());
            if (channels == nullptr)
                continue;
            for (int c = group.firstDrawCall; c < group.firstDrawCall + group.drawCallCount; ++c)
            {
                const CanvasDrawCall& call = data.drawCalls[size_t(c)];
                device.SetShaderPropertiesCopied(*call.properties);
                DrawBuffersRange range;
                range.topology = GfxPrimitiveType(call.range.topology);
                range.firstIndexByte = call.range.firstIndexByte;
                range.indexCount = call.range.indexCount;
                range.baseVertex = call.range.baseVertex;
                range.firstVertex = call.range.firstVertex;
                range.vertexCount = call.range.vertexCount;
                device.DrawBuffers(static_cast<IndexBuffer*>(data.indexBuffer), &stream, 1, &range, 1,
                                   data.vertexDeclaration, channels->sourceMask);
            }
        }
    }
}

void CanvasManager::QueueCanvasesForCamera(Camera& camera)
{
    SetGUIZTestMode(kZTestLessEqual);
    int counter = 0;
    for (UI::Canvas* canvas : m_RootCanvases)
    {
        const int mode = canvas->GetEffectiveRenderMode();
        if (mode == UI::Canvas::kWorldSpace ||
            (mode == UI::Canvas::kScreenSpaceCamera && canvas->GetWorldCamera() == &camera))
            QueueCanvas(*canvas, camera, counter);
    }
}

void CanvasManager::QueueCanvas(UI::Canvas& canvas, Camera& camera, int& counter)
{
    CanvasBatchData& data = canvas.GetBatchData();
    CanvasBatcher::Sync(data);
    UI::Canvas& sortRoot = canvas.GetSortRoot();
    const MinMaxAABB& bounds = sortRoot.GetBounds();
    UI::Canvas& root = canvas.GetRootCanvas();
    Matrix4x4f rootToWorld;
    if (Transform* rootTransform = root.GetTransformPtr())
        rootTransform->GetLocalToWorldMatrix(rootToWorld);
    GameObject* gameObject = canvas.GetGameObjectPtr();
    const int layer = gameObject != nullptr ? int(gameObject->GetLayer()) : 0;
    size_t nested = 0;
    const std::vector<UI::Canvas*>& nestedCanvases = canvas.GetNestedCanvases();
    for (const CanvasBatchGroup& group : data.groups)
    {
        if (group.isNestedCanvas)
        {
            if (nested < nestedCanvases.size())
                QueueCanvas(*nestedCanvases[nested++], camera, counter);
            continue;
        }
        if (bounds.IsEmpty())
            continue;
        counter = (counter + 1) & 0xFFFF;
        CanvasBatchIntermediateRenderer* renderer = CanvasBatchIntermediateRenderer::Create(
            &canvas.GetBatchRenderers(), data.vertexBuffer, data.vertexDeclaration, uint32_t(data.vertexStride),
            data.indexBuffer, rootToWorld, int16_t(counter), AABB::FromMinMax(bounds.m_Min, bounds.m_Max),
            group.material, layer, 0, false, &camera.GetIntermediateRenderers());
        renderer->UpdateSortingKey(uint32_t(sortRoot.GetSortingLayerID()), int16_t(sortRoot.GetSortingOrder()));
        for (int c = group.firstDrawCall; c < group.firstDrawCall + group.drawCallCount; ++c)
            renderer->AddDrawRange(data.drawCalls[size_t(c)].range, data.drawCalls[size_t(c)].properties);
    }
}

void CanvasManager::ScheduleWorldSpace()
{
    RenderManager* manager = GetRenderManager();
    if (manager == nullptr)
        return;
    const bool anyWorldSpace = std::any_of(m_RootCanvases.begin(), m_RootCanvases.end(), [](UI::Canvas* canvas)
                                           { return canvas->GetEffectiveRenderMode() == UI::Canvas::kWorldSpace; });
    if (!anyWorldSpace)
        return;
    SetGUIZTestMode(kZTestLessEqual);
    for (int id : manager->GetOnscreenCameras())
    {
        Camera* camera = PPtrToCamera(id);
        if (!IsLiveCamera(camera))
            continue;
        int counter = 0;
        for (UI::Canvas* canvas : m_RootCanvases)
            if (canvas->GetEffectiveRenderMode() == UI::Canvas::kWorldSpace)
                QueueCanvas(*canvas, *camera, counter);
    }
}

void CanvasManager::ScheduleCameraSpace()
{
    SetGUIZTestMode(kZTestLessEqual);
    int counter = 0;
    for (UI::Canvas* canvas : m_RootCanvases)
    {
        if (canvas->GetEffectiveRenderMode() != UI::Canvas::kScreenSpaceCamera)
            continue;
        Camera* camera = canvas->GetWorldCamera();
        if (IsLiveCamera(camera))
            QueueCanvas(*canvas, *camera, counter);
    }
}
