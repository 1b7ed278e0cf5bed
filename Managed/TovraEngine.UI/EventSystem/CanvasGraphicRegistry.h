#pragma once
// Which graphics each canvas draws, so that a canvas's raycaster walks only its own graphics.
// Graphics keep it current as they are enabled, disabled or moved to another canvas.
#include "Kits/Qorvax/Dictionary.h"
#include "Managed/TovraEngine.UI/Core/IndexedUniqueList.h"
#include "Managed/TovraEngine/Canvas.h"

namespace TovraEngine::UI
{
class Graphic;

class CanvasGraphicRegistry : public qorvax::Object
{
public:
    using GraphicList = IndexedUniqueList<Graphic*>;
    using CanvasGraphics = qorvax::Dictionary<Canvas*, GraphicList*>;

    static inline CanvasGraphicRegistry* s_Instance = nullptr;
    // Answered for canvases without graphics; never written.
    static inline GraphicList* s_EmptyList = nullptr;
    CanvasGraphics* m_Graphics;

    void ctor() { m_Graphics = qorvax::New<CanvasGraphics>(); }
    static CanvasGraphicRegistry* get_instance();

    static void RegisterGraphicForCanvas(Canvas* c, Graphic* graphic);
    // An emptied list stays under its canvas.
    static void UnregisterGraphicForCanvas(Canvas* c, Graphic* graphic);
    static GraphicList* GetGraphicsForCanvas(Canvas* canvas);

    QORVAX_CLASS(CanvasGraphicRegistry, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "CanvasGraphicRegistry")
    {
        c.Sealed();
        c.StaticField("s_Instance", &CanvasGraphicRegistry::s_Instance, qorvax::kFieldPrivate);
        c.StaticField("s_EmptyList", &CanvasGraphicRegistry::s_EmptyList, qorvax::kFieldPrivate);
        c.Field("m_Graphics", &CanvasGraphicRegistry::m_Graphics, qorvax::kFieldPrivate);
        c.Constructor(&CanvasGraphicRegistry::ctor);
        c.Property("instance", &CanvasGraphicRegistry::get_instance);
        c.Method("RegisterGraphicForCanvas", &CanvasGraphicRegistry::RegisterGraphicForCanvas);
        c.Method("UnregisterGraphicForCanvas", &CanvasGraphicRegistry::UnregisterGraphicForCanvas);
        c.Method("GetGraphicsForCanvas", &CanvasGraphicRegistry::GetGraphicsForCanvas);
    }
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::CanvasGraphicRegistry);
