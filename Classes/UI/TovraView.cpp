#include "Classes/UI/TovraView.h"

#include "Classes/Tovra/DisplayManager.h"
#include "Classes/Tovra/GlesHelper.h"
#include "Classes/TovraAppController.h"
#include "Classes/UI/OrientationSupport.h"
#include "EngineShell/DisplaySurfaces.h"
#include "EngineShell/PlayerEntryPoints.h"
#include "EngineShell/ScreenManagerIPhone.h"
#include "EngineShell/TouchTable.h"
#include "Kits/UIKit/UIApplication.h"
#include "Platform/iOS/ShellGLES.h"

namespace
{
LayerClass gLayerClass = kLayerClassNone;

DisplayConnection* MainDisplay()
{
    return DisplayManager::Instance().mainDisplay();
}
} // namespace

void TovraRenderingView::InitializeForAPI(int api)
{
    gLayerClass = api == apiOpenGLES2 || api == apiOpenGLES3 ? kLayerClassEAGL : api == apiMetal ? kLayerClassMetal : kLayerClassNone;
}

LayerClass TovraRenderingView::layerClass()
{
    return gLayerClass;
}

TovraView::TovraView(uikit::CGRect frame_, double scale) : TovraRenderingView(frame_)
{
    multipleTouchEnabled = true;
    exclusiveTouch = true;
    contentScaleFactor = scale;
    layer->contentsScale = scale;
    isAccessibilityElement = true;
    // The platform's "allows direct interaction" trait.
    accessibilityTraits = 1ull << 13;
    onUpdateSurfaceSize(frame_.size);
}

std::unique_ptr<TovraView> TovraView::initFromMainScreen()
{
    uikit::UIScreen& screen = uikit::UIScreen::mainScreen();
    return std::make_unique<TovraView>(screen.bounds, ScreenScaleFactor(&screen));
}

void TovraView::onUpdateSurfaceSize(uikit::CGSize size)
{
    _surfaceSize = size;
    const unsigned w = unsigned(float(size.width) * float(contentScaleFactor));
    const unsigned h = unsigned(float(size.height) * float(contentScaleFactor));
    _curOrientation = ScreenOnSurfaceSizeChanged(int(w), int(h), contentOrientation());
    // The view is made before the display manager, which it must not make itself.
    if (GetSelectedRenderingAPI() == apiMetal && DisplayManager::Exists())
        if (DisplayConnection* main = MainDisplay(); main != nullptr && main->metalLayer() != nullptr)
        {
            main->metalLayer()->drawableWidth = int(w);
            main->metalLayer()->drawableHeight = int(h);
        }
}

void TovraView::layoutSubviews()
{
    const uikit::CGSize size = bounds().size;
    if (_surfaceSize.width != size.width || _surfaceSize.height != size.height) _recreateView = true;
    onUpdateSurfaceSize(size);
    for (uikit::UIView* child : subviews())
        if (auto* observer = dynamic_cast<TovraViewLayoutObserver*>(child)) observer->onTovraUpdateViewLayout();
    TovraRenderingView::layoutSubviews();
}

void TovraView::willRotateToOrientation(int to, int from)
{
    const int clampedTo = ClampOrientation(to);
    const int clampedFrom = ClampOrientation(from);
    if (from != 0)
        _curOrientation = OrientationAfterTransform(_curOrientation, TransformBetweenOrientations(clampedFrom, clampedTo));
    else
        _curOrientation = clampedTo;
}

void TovraView::didRotate()
{
    if (!_recreateView) return;
    recreateGLESSurface();
    if (Shell().EngineStarted && !PlayerIsPaused()) RunFrame();
}

void TovraView::recreateGLESSurfaceIfNeeded()
{
    DisplayConnection* main = MainDisplay();
    TovraDisplaySurfaceBase* surface = main != nullptr ? main->surface() : nullptr;
    if (surface == nullptr)
    {
        if (_recreateView) recreateGLESSurface();
        return;
    }
    int w = 0, h = 0;
    ScreenGetRenderSize(&w, &h);
    const int samples = PlayerGetAntiAliasing(0);
    const int srgb = PlayerIsLinearColorSpace() ? 1 : 0;
    const int noDepth = PlayerGetDisableDepthAndStencil() ? 1 : 0;
    if (_recreateView || uint32_t(w) != surface->targetW || uint32_t(h) != surface->targetH ||
        noDepth != surface->disableDepthAndStencil || (SupportsMultisample && samples != surface->msaaSamples) ||
        srgb != surface->srgb)
        recreateGLESSurface();
}

void TovraView::recreateGLESSurface()
{
    DisplayConnection* main = MainDisplay();
    if (Shell().GfxInited && main != nullptr)
    {
        RenderingSurfaceParams params{};
        params.msaaSampleCount = PlayerGetAntiAliasing(0);
        ScreenGetRenderSize(&params.renderW, &params.renderH);
        params.srgb = PlayerIsLinearColorSpace() ? 1 : 0;
        params.disableDepthAndStencil = PlayerGetDisableDepthAndStencil() ? 1 : 0;
        params.useCVTextureCache = 0;
        TovraAppController* app = GetAppController();
        RenderPluginDelegate* delegate = app != nullptr ? app->renderDelegate().get() : nullptr;
        if (delegate != nullptr) delegate->onBeforeMainDisplaySurfaceRecreate(&params);
        main->recreateSurface(params);
        if (TovraDisplaySurfaceBase* surface = main->surface())
        {
            GLContextScope scope(surface);
            OnMainSurfaceRecreated(surface->engineColorBuffer, surface->engineDepthBuffer);
        }
        if (delegate != nullptr) delegate->onAfterMainDisplaySurfaceRecreate();
        if (Shell().EngineStarted)
        {
            Shell().SkipPresent = true;
            if (!PlayerIsPaused()) RunFrame();
            Shell().SkipPresent = false;
        }
    }
    _recreateView = false;
}

// The touch set and the event's set of all touches go to the engine's touch table.
void TovraView::touchesBegan(const std::vector<uikit::UITouch>& touches)
{
    ProcessTouchesBegan(touches, uikit::UIApplication::sharedApplication().allTouches());
}

void TovraView::touchesMoved(const std::vector<uikit::UITouch>& touches)
{
    ProcessTouchesMoved(touches, uikit::UIApplication::sharedApplication().allTouches());
}

void TovraView::touchesEnded(const std::vector<uikit::UITouch>& touches)
{
    ProcessTouchesEnded(touches, uikit::UIApplication::sharedApplication().allTouches());
}

void TovraView::touchesCancelled(const std::vector<uikit::UITouch>& touches)
{
    ProcessTouchesCancelled(touches, uikit::UIApplication::sharedApplication().allTouches());
}

namespace
{
using ListenerSlot = std::function<void(const uikit::NSNotification&)> TovraViewControllerListener::*;
struct ListenerRow
{
    ListenerSlot slot;
    const char* name;
};
const ListenerRow kListenerRows[] = {
    {&TovraViewControllerListener::viewDidLayoutSubviews, "kTovraViewDidLayoutSubviews"},
    {&TovraViewControllerListener::viewDidDisappear, "kTovraViewDidDisappear"},
    {&TovraViewControllerListener::viewWillDisappear, "kTovraViewWillDisappear"},
    {&TovraViewControllerListener::viewDidAppear, "kTovraViewDidAppear"},
    {&TovraViewControllerListener::viewWillAppear, "kTovraViewWillAppear"},
    {&TovraViewControllerListener::interfaceWillChangeOrientation, "kTovraInterfaceWillChangeOrientation"},
    {&TovraViewControllerListener::interfaceDidChangeOrientation, "kTovraInterfaceDidChangeOrientation"},
};
} // namespace

void RegisterViewControllerListener(TovraViewControllerListener* listener)
{
    if (listener == nullptr) return;
    uikit::NSNotificationCenter& center = uikit::NSNotificationCenter::defaultCenter();
    for (const ListenerRow& row : kListenerRows)
    {
        if (!(listener->*row.slot)) continue;
        listener->observations.push_back(
            center.addObserver(row.name, [listener, slot = row.slot](const uikit::NSNotification& n) { (listener->*slot)(n); }));
    }
}

void UnregisterViewControllerListener(TovraViewControllerListener* listener)
{
    if (listener == nullptr) return;
    for (uikit::ObserverToken token : listener->observations) uikit::NSNotificationCenter::defaultCenter().removeObserver(token);
    listener->observations.clear();
}
