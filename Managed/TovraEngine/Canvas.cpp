#include "Managed/TovraEngine/Canvas.h"

#include "Managed/TovraEngine/StaticHandler.h"

namespace TovraEngine
{
WillRenderCanvases* Canvas::s_WillRenderCanvases;

namespace
{
template <class T> using CanvasGetter = qorvax::InternalCall<T(Canvas*)>;
template <class T> using CanvasSetter = qorvax::InternalCall<void(Canvas*, T)>;
template <class T> using RendererSetter = qorvax::InternalCall<void(CanvasRenderer*, T)>;

using StreamCall = qorvax::InternalCall<void(qorvax::List<UIVertex>*, qorvax::List<Vector3>*, qorvax::List<Color32>*,
                                             qorvax::List<Vector2>*, qorvax::List<Vector2>*, qorvax::List<Vector3>*,
                                             qorvax::List<Vector4>*)>;

void SplitStreams(qorvax::List<UIVertex>* verts, qorvax::List<Vector3>* positions, qorvax::List<Color32>* colors,
                  qorvax::List<Vector2>* uv0S, qorvax::List<Vector2>* uv1S, qorvax::List<Vector3>* normals,
                  qorvax::List<Vector4>* tangents)
{
    static StreamCall s_Call("TovraEngine.CanvasRenderer::SplitUIVertexStreamsInternal(System.Object,System.Object,"
                             "System.Object,System.Object,System.Object,System.Object,System.Object)");
    s_Call(verts, positions, colors, uv0S, uv1S, normals, tangents);
}
} // namespace

RenderMode Canvas::get_renderMode()
{
    static CanvasGetter<RenderMode> s_Call("TovraEngine.Canvas::get_renderMode()");
    return s_Call(this);
}

bool Canvas::get_isRootCanvas()
{
    static CanvasGetter<bool> s_Call("TovraEngine.Canvas::get_isRootCanvas()");
    return s_Call(this);
}

Camera* Canvas::get_worldCamera()
{
    static CanvasGetter<Camera*> s_Call("TovraEngine.Canvas::get_worldCamera()");
    return s_Call(this);
}

float Canvas::get_scaleFactor()
{
    static CanvasGetter<float> s_Call("TovraEngine.Canvas::get_scaleFactor()");
    return s_Call(this);
}

void Canvas::set_scaleFactor(float value)
{
    static CanvasSetter<float> s_Call("TovraEngine.Canvas::set_scaleFactor(System.Single)");
    s_Call(this, value);
}

float Canvas::get_referencePixelsPerUnit()
{
    static CanvasGetter<float> s_Call("TovraEngine.Canvas::get_referencePixelsPerUnit()");
    return s_Call(this);
}

void Canvas::set_referencePixelsPerUnit(float value)
{
    static CanvasSetter<float> s_Call("TovraEngine.Canvas::set_referencePixelsPerUnit(System.Single)");
    s_Call(this, value);
}

bool Canvas::get_pixelPerfect()
{
    static CanvasGetter<bool> s_Call("TovraEngine.Canvas::get_pixelPerfect()");
    return s_Call(this);
}

int32_t Canvas::get_renderOrder()
{
    static CanvasGetter<int32_t> s_Call("TovraEngine.Canvas::get_renderOrder()");
    return s_Call(this);
}

bool Canvas::get_overrideSorting()
{
    static CanvasGetter<bool> s_Call("TovraEngine.Canvas::get_overrideSorting()");
    return s_Call(this);
}

void Canvas::set_overrideSorting(bool value)
{
    static CanvasSetter<bool> s_Call("TovraEngine.Canvas::set_overrideSorting(System.Boolean)");
    s_Call(this, value);
}

int32_t Canvas::get_sortingOrder()
{
    static CanvasGetter<int32_t> s_Call("TovraEngine.Canvas::get_sortingOrder()");
    return s_Call(this);
}

void Canvas::set_sortingOrder(int32_t value)
{
    static CanvasSetter<int32_t> s_Call("TovraEngine.Canvas::set_sortingOrder(System.Int32)");
    s_Call(this, value);
}

int32_t Canvas::get_sortingLayerID()
{
    static CanvasGetter<int32_t> s_Call("TovraEngine.Canvas::get_sortingLayerID()");
    return s_Call(this);
}

void Canvas::set_sortingLayerID(int32_t value)
{
    static CanvasSetter<int32_t> s_Call("TovraEngine.Canvas::set_sortingLayerID(System.Int32)");
    s_Call(this, value);
}

Material* Canvas::GetDefaultCanvasMaterial()
{
    static qorvax::InternalCall<Material*()> s_Call("TovraEngine.Canvas::GetDefaultCanvasMaterial()");
    return s_Call();
}

void Canvas::add_willRenderCanvases(WillRenderCanvases* value)
{
    AddStaticHandler(s_WillRenderCanvases, value);
}

void Canvas::remove_willRenderCanvases(WillRenderCanvases* value)
{
    RemoveStaticHandler(s_WillRenderCanvases, value);
}

void Canvas::SendWillRenderCanvases()
{
    if (s_WillRenderCanvases != nullptr)
        qorvax::DelegateInvoke(s_WillRenderCanvases, nullptr);
}

float CanvasGroup::get_alpha()
{
    static qorvax::InternalCall<float(CanvasGroup*)> s_Call("TovraEngine.CanvasGroup::get_alpha()");
    return s_Call(this);
}

void CanvasGroup::set_alpha(float value)
{
    static qorvax::InternalCall<void(CanvasGroup*, float)> s_Call("TovraEngine.CanvasGroup::set_alpha(System.Single)");
    s_Call(this, value);
}

bool CanvasGroup::get_interactable()
{
    static qorvax::InternalCall<bool(CanvasGroup*)> s_Call("TovraEngine.CanvasGroup::get_interactable()");
    return s_Call(this);
}

bool CanvasGroup::get_blocksRaycasts()
{
    static qorvax::InternalCall<bool(CanvasGroup*)> s_Call("TovraEngine.CanvasGroup::get_blocksRaycasts()");
    return s_Call(this);
}

bool CanvasGroup::get_ignoreParentGroups()
{
    static qorvax::InternalCall<bool(CanvasGroup*)> s_Call("TovraEngine.CanvasGroup::get_ignoreParentGroups()");
    return s_Call(this);
}

bool CanvasGroup::IsRaycastLocationValid(Vector2, Camera*)
{
    return get_blocksRaycasts();
}

void CanvasRenderer::SetColor(Color color)
{
    static RendererSetter<Color*> s_Call(
        "TovraEngine.CanvasRenderer::INTERNAL_CALL_SetColor(TovraEngine.CanvasRenderer,TovraEngine.Color&)");
    s_Call(this, &color);
}

Color CanvasRenderer::GetColor()
{
    static RendererSetter<Color*> s_Call(
        "TovraEngine.CanvasRenderer::INTERNAL_CALL_GetColor(TovraEngine.CanvasRenderer,TovraEngine.Color&)");
    Color color{};
    s_Call(this, &color);
    return color;
}

void CanvasRenderer::EnableRectClipping(Rect rect)
{
    static RendererSetter<Rect*> s_Call(
        "TovraEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping(TovraEngine.CanvasRenderer,TovraEngine.Rect&)");
    s_Call(this, &rect);
}

void CanvasRenderer::DisableRectClipping()
{
    static qorvax::InternalCall<void(CanvasRenderer*)> s_Call("TovraEngine.CanvasRenderer::DisableRectClipping()");
    s_Call(this);
}

void CanvasRenderer::set_hasPopInstruction(bool value)
{
    static RendererSetter<bool> s_Call("TovraEngine.CanvasRenderer::set_hasPopInstruction(System.Boolean)");
    s_Call(this, value);
}

int32_t CanvasRenderer::get_materialCount()
{
    static qorvax::InternalCall<int32_t(CanvasRenderer*)> s_Call("TovraEngine.CanvasRenderer::get_materialCount()");
    return s_Call(this);
}

void CanvasRenderer::set_materialCount(int32_t value)
{
    static RendererSetter<int32_t> s_Call("TovraEngine.CanvasRenderer::set_materialCount(System.Int32)");
    s_Call(this, value);
}

void CanvasRenderer::SetMaterial(Material* material, int32_t index)
{
    static qorvax::InternalCall<void(CanvasRenderer*, Material*, int32_t)> s_Call(
        "TovraEngine.CanvasRenderer::SetMaterial(TovraEngine.Material,System.Int32)");
    s_Call(this, material, index);
}

void CanvasRenderer::SetMaterial(Material* material, Texture* texture)
{
    const int32_t count = get_materialCount();
    set_materialCount(count > 1 ? count : 1);
    SetMaterial(material, 0);
    SetTexture(texture);
}

Material* CanvasRenderer::GetMaterial(int32_t index)
{
    static qorvax::InternalCall<Material*(CanvasRenderer*, int32_t)> s_Call(
        "TovraEngine.CanvasRenderer::GetMaterial(System.Int32)");
    return s_Call(this, index);
}

void CanvasRenderer::set_popMaterialCount(int32_t value)
{
    static RendererSetter<int32_t> s_Call("TovraEngine.CanvasRenderer::set_popMaterialCount(System.Int32)");
    s_Call(this, value);
}

void CanvasRenderer::SetPopMaterial(Material* material, int32_t index)
{
    static qorvax::InternalCall<void(CanvasRenderer*, Material*, int32_t)> s_Call(
        "TovraEngine.CanvasRenderer::SetPopMaterial(TovraEngine.Material,System.Int32)");
    s_Call(this, material, index);
}

void CanvasRenderer::SetTexture(Texture* texture)
{
    static RendererSetter<Texture*> s_Call("TovraEngine.CanvasRenderer::SetTexture(TovraEngine.Texture)");
    s_Call(this, texture);
}

void CanvasRenderer::SetMesh(Mesh* mesh)
{
    static RendererSetter<Mesh*> s_Call("TovraEngine.CanvasRenderer::SetMesh(TovraEngine.Mesh)");
    s_Call(this, mesh);
}

void CanvasRenderer::Clear()
{
    static qorvax::InternalCall<void(CanvasRenderer*)> s_Call("TovraEngine.CanvasRenderer::Clear()");
    s_Call(this);
}

bool CanvasRenderer::get_cull()
{
    static qorvax::InternalCall<bool(CanvasRenderer*)> s_Call("TovraEngine.CanvasRenderer::get_cull()");
    return s_Call(this);
}

void CanvasRenderer::set_cull(bool value)
{
    static RendererSetter<bool> s_Call("TovraEngine.CanvasRenderer::set_cull(System.Boolean)");
    s_Call(this, value);
}

int32_t CanvasRenderer::get_absoluteDepth()
{
    static qorvax::InternalCall<int32_t(CanvasRenderer*)> s_Call("TovraEngine.CanvasRenderer::get_absoluteDepth()");
    return s_Call(this);
}

bool CanvasRenderer::get_hasMoved()
{
    static qorvax::InternalCall<bool(CanvasRenderer*)> s_Call("TovraEngine.CanvasRenderer::get_hasMoved()");
    return s_Call(this);
}

void CanvasRenderer::SplitUIVertexStreams(qorvax::List<UIVertex>* verts, qorvax::List<Vector3>* positions,
                                          qorvax::List<Color32>* colors, qorvax::List<Vector2>* uv0S,
                                          qorvax::List<Vector2>* uv1S, qorvax::List<Vector3>* normals,
                                          qorvax::List<Vector4>* tangents, qorvax::List<int32_t>* indicies)
{
    SplitStreams(verts, positions, colors, uv0S, uv1S, normals, tangents);
    static qorvax::InternalCall<void(qorvax::List<UIVertex>*, qorvax::List<int32_t>*)> s_Call(
        "TovraEngine.CanvasRenderer::SplitIndiciesStreamsInternal(System.Object,System.Object)");
    s_Call(verts, indicies);
}

void CanvasRenderer::CreateUIVertexStream(qorvax::List<UIVertex>* verts, qorvax::List<Vector3>* positions,
                                          qorvax::List<Color32>* colors, qorvax::List<Vector2>* uv0S,
                                          qorvax::List<Vector2>* uv1S, qorvax::List<Vector3>* normals,
                                          qorvax::List<Vector4>* tangents, qorvax::List<int32_t>* indicies)
{
    static qorvax::InternalCall<void(qorvax::List<UIVertex>*, qorvax::List<Vector3>*, qorvax::List<Color32>*,
                                     qorvax::List<Vector2>*, qorvax::List<Vector2>*, qorvax::List<Vector3>*,
                                     qorvax::List<Vector4>*, qorvax::List<int32_t>*)>
        s_Call("TovraEngine.CanvasRenderer::CreateUIVertexStreamInternal(System.Object,System.Object,System.Object,"
               "System.Object,System.Object,System.Object,System.Object,System.Object)");
    s_Call(verts, positions, colors, uv0S, uv1S, normals, tangents, indicies);
}

void CanvasRenderer::AddUIVertexStream(qorvax::List<UIVertex>* verts, qorvax::List<Vector3>* positions,
                                       qorvax::List<Color32>* colors, qorvax::List<Vector2>* uv0S,
                                       qorvax::List<Vector2>* uv1S, qorvax::List<Vector3>* normals,
                                       qorvax::List<Vector4>* tangents)
{
    SplitStreams(verts, positions, colors, uv0S, uv1S, normals, tangents);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::WillRenderCanvases);
QORVAX_DESCRIBE_CLASS(TovraEngine::Canvas);
QORVAX_DESCRIBE_CLASS(TovraEngine::CanvasGroup);
QORVAX_DESCRIBE_CLASS(TovraEngine::CanvasRenderer);
