#pragma once
// The raycaster of a canvas: which of the canvas's graphics lie under a pointer, deepest first,
// optionally hidden by 2D or 3D physics objects in front of the canvas.
#include "Managed/TovraEngine.UI/EventSystem/RaycasterBase.h"
#include "Managed/TovraEngine/AttributeHelperEngine.h"
#include "Managed/TovraEngine/Canvas.h"
#include "Managed/TovraEngine/EngineAttributes.h"
#include "Managed/TovraEngine/Serialization.h"

namespace TovraEngine::UI
{
class Graphic;

// Which physics objects may hide a canvas's graphics.
enum class BlockingObjects : int32_t
{
    None = 0,
    TwoD = 1,
    ThreeD = 2,
    All = 3,
};
QORVAX_ENUM(BlockingObjects, "TovraEngine.UI.dll", "TovraEngine.UI", "BlockingObjects")
{
    c.Value("None", BlockingObjects::None);
    c.Value("TwoD", BlockingObjects::TwoD);
    c.Value("ThreeD", BlockingObjects::ThreeD);
    c.Value("All", BlockingObjects::All);
}

class GraphicRaycaster : public RaycasterBase
{
public:
    static constexpr int32_t kNoEventMaskSet = -1;

    // Shared by every raycast: the canvas raycast is not re-entrant.
    static inline qorvax::List<Graphic*>* s_SortedGraphics = nullptr;

    bool m_IgnoreReversedGraphics;
    BlockingObjects m_BlockingObjects;
    LayerMask m_BlockingMask;
    Canvas* m_Canvas;
    qorvax::List<Graphic*>* m_RaycastResults;

    void ctor();

    int32_t get_sortOrderPriority() override;
    int32_t get_renderOrderPriority() override;
    bool get_ignoreReversedGraphics() { return m_IgnoreReversedGraphics; }
    void set_ignoreReversedGraphics(bool value) { m_IgnoreReversedGraphics = value; }
    BlockingObjects get_blockingObjects() { return m_BlockingObjects; }
    void set_blockingObjects(BlockingObjects value) { m_BlockingObjects = value; }
    void Raycast(PointerEventData* eventData, qorvax::List<UIRaycastResult>* resultAppendList) override;
    // None for an overlay canvas and for a camera canvas without a camera; else the canvas's
    // camera, or the main one.
    Camera* get_eventCamera() override;

    // The canvas's graphics under the pointer as seen from the camera, deepest first.
    static void Raycast(Canvas* canvas, Camera* eventCamera, Vector2 pointerPosition, qorvax::List<Graphic*>* results);

    QORVAX_CLASS(GraphicRaycaster, RaycasterBase, "TovraEngine.UI.dll", "TovraEngine.UI", "GraphicRaycaster")
    {
        using Self = GraphicRaycaster;
        using TovraEngine::Serialization::FormerlySerializedAsAttribute;
        c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("Event/Graphic Raycaster"));
        c.Attribute(qorvax::type<RequiredComponentsAttribute>, qorvax::SystemTypeOf(qorvax::ClassOf<Canvas>()));
        c.Constant("kNoEventMaskSet", kNoEventMaskSet);
        c.StaticField("s_SortedGraphics", &Self::s_SortedGraphics, qorvax::kFieldPrivate);
        c.Field("m_IgnoreReversedGraphics", &Self::m_IgnoreReversedGraphics, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "ignoreReversedGraphics");
        c.Field("m_BlockingObjects", &Self::m_BlockingObjects, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "blockingObjects");
        c.Field("m_BlockingMask", &Self::m_BlockingMask, qorvax::kFieldFamily).Attribute(qorvax::type<SerializeField>);
        c.Field("m_Canvas", &Self::m_Canvas, qorvax::kFieldPrivate);
        c.Field("m_RaycastResults", &Self::m_RaycastResults, qorvax::kFieldPrivate);
        c.Constructor(&Self::ctor);
        c.VirtualMethod("get_sortOrderPriority", &Self::get_sortOrderPriority);
        c.VirtualMethod("get_renderOrderPriority", &Self::get_renderOrderPriority);
        c.Property("ignoreReversedGraphics", &Self::get_ignoreReversedGraphics, &Self::set_ignoreReversedGraphics);
        c.Property("blockingObjects", &Self::get_blockingObjects, &Self::set_blockingObjects);
        c.VirtualMethod("Raycast",
                        static_cast<void (Self::*)(PointerEventData*, qorvax::List<UIRaycastResult>*)>(&Self::Raycast));
        c.VirtualMethod("get_eventCamera", &Self::get_eventCamera);
        c.Method("Raycast", static_cast<void (*)(Canvas*, Camera*, Vector2, qorvax::List<Graphic*>*)>(&Self::Raycast));
    }

private:
    Canvas* CachedCanvas();
    // The graphic's distance along the ray; negative behind the camera.
    static float HitDistance(Graphic* graphic, const Ray& ray);
    // The distance at which physics objects hide the canvas; the largest float when none do.
    float BlockingDistance(Camera* eventCamera, const Ray& ray);
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::GraphicRaycaster);
