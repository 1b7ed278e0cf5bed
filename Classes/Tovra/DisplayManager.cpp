#include "Classes/Tovra/DisplayManager.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "Classes/Tovra/GlesHelper.h"
#include "Classes/Tovra/MetalHelper.h"
#include "Classes/TovraAppController.h"
#include "EngineShell/DisplaySurfaces.h"
#include "EngineShell/PlayerEntryPoints.h"
#include "Kits/UIKit/NSNotificationCenter.h"
#include "Kits/UIKit/UIApplication.h"
#include "Platform/iOS/ShellGLES.h"
#include "Platform/iOS/ShellMetal.h"
#include "Runtime/Player/PlayerLoopServices.h"

namespace
{
std::unique_ptr<DisplayManager>& InstanceSlot()
{
    // A manager left at exit leaves the notification centre as it goes: made first, the centre is
    // destroyed after it.
    [[maybe_unused]] static const bool centreMade = (uikit::NSNotificationCenter::defaultCenter(), true);
    static std::unique_ptr<DisplayManager> instance;
    return instance;
}

void ReportAssertion(const char* text)
{
    std::printf("Assertion failed: %s\n", text);
}

bool HasLayerBuffer(const TovraDisplaySurfaceBase* surface)
{
    if (surface == nullptr) return false;
    if (surface->api == apiMetal) return static_cast<const TovraDisplaySurfaceMTL*>(surface)->layer != nullptr;
    return static_cast<const TovraDisplaySurfaceGLES*>(surface)->systemFB != 0;
}

bool ScreenAvailable(const void* screen)
{
    return InstanceSlot() != nullptr && InstanceSlot()->displayAvailable(screen);
}

bool RenderSizeOfScreen(const void* screen, int32_t* width, int32_t* height)
{
    if (InstanceSlot() == nullptr) return false;
    DisplayConnection* connection = InstanceSlot()->display(screen);
    if (connection == nullptr) return false;
    int w = 0, h = 0;
    StartRenderingToScreen(connection->screen(), &w, &h);
    *width = w;
    *height = h;
    return true;
}

TovraDisplaySurfaceMTL* MainDisplaySurfaceMTL()
{
    if (InstanceSlot() == nullptr) return nullptr;
    DisplayConnection* main = InstanceSlot()->mainDisplay();
    if (main == nullptr || main->surface() == nullptr || main->surface()->api != apiMetal) return nullptr;
    return main->surfaceMTL();
}

void PresentMetalFrame(const GfxDeviceStats&)
{
    NotifyFramePresent();
}
} // namespace

DisplayConnection::DisplayConnection(uikit::UIScreen* screen) : m_Screen(screen)
{
    // The kit's screens have one mode: their bounds at their scale.
    if (screen != nullptr)
        m_ScreenSize = uikit::CGSize{screen->bounds.size.width * screen->scale, screen->bounds.size.height * screen->scale};
}

DisplayConnection::~DisplayConnection()
{
    if (m_Surface != nullptr && m_Surface->api == apiMetal)
    {
        auto* metal = static_cast<TovraDisplaySurfaceMTL*>(m_Surface.get());
        DestroySystemSurfaceMTL(metal);
        DestroyTargetSurfaceMTL(metal);
        DestroyDepthSurfaceMTL(metal);
        DestroyEngineBuffersMTL(metal);
        metal->layer = nullptr;
    }
    else if (m_Surface != nullptr)
    {
        auto* gles = static_cast<TovraDisplaySurfaceGLES*>(m_Surface.get());
        DestroySystemSurfaceGLES(gles);
        DestroyTargetSurfaceGLES(gles);
        DestroyDepthSurfaceGLES(gles);
        {
            GLContextScope scope(gles->context.get());
            DestroyEngineBuffersGLES(gles);
        }
        gles->layer = nullptr;
    }
    m_Surface.reset();
}

void DisplayConnection::createWithWindow(uikit::UIWindow* window, uikit::UIView* view)
{
    m_Window = window;
    m_View = view;
    const double scale = view->contentScaleFactor;
    m_ScreenSize = uikit::CGSize{std::round(view->layer->bounds.size.width) * scale,
                                 std::round(view->layer->bounds.size.height) * scale};
}

void DisplayConnection::createView(bool, bool showRightAway)
{
    if (m_Screen == &uikit::UIScreen::mainScreen())
        ReportAssertion("DisplayConnection for mainScreen should be created with createWithWindow:andView:");
    if (m_View != nullptr) return;
    m_OwnedWindow = std::make_unique<uikit::UIWindow>(m_Screen->bounds);
    m_OwnedWindow->screen = m_Screen;
    m_OwnedView = std::make_unique<uikit::UIView>(m_Screen->bounds);
    m_OwnedView->contentScaleFactor = ScreenScaleFactor(m_Screen);
    m_OwnedView->layer->bounds = m_Screen->bounds;
    m_OwnedView->layer->contentsScale = m_OwnedView->contentScaleFactor;
    createWithWindow(m_OwnedWindow.get(), m_OwnedView.get());
    if (showRightAway)
    {
        m_OwnedWindow->addSubview(m_OwnedView.get());
        m_OwnedWindow->makeKeyAndVisible();
    }
}

TovraDisplaySurfaceMTL* DisplayConnection::surfaceMTL() const
{
    assert(m_Surface != nullptr && m_Surface->api == apiMetal && "_surface->api == apiMetal");
    return static_cast<TovraDisplaySurfaceMTL*>(m_Surface.get());
}

TovraDisplaySurfaceGLES* DisplayConnection::surfaceGLES() const
{
    assert(m_Surface != nullptr && m_Surface->api != apiMetal && "_surface->api != apiMetal");
    return static_cast<TovraDisplaySurfaceGLES*>(m_Surface.get());
}

void DisplayConnection::initRendering()
{
    if (m_Surface != nullptr) return;
    const int api = GetSelectedRenderingAPI();
    if (api == apiMetal)
    {
        auto surface = std::make_unique<TovraDisplaySurfaceMTL>();
        m_MetalLayer = std::make_unique<mtl::CAMetalLayer>();
        surface->layer = m_MetalLayer.get();
        surface->device = GetMetalDevice();
        surface->commandQueue = surface->device != nullptr ? surface->device->newCommandQueue() : nullptr;
        surface->api = api;
        m_Surface = std::move(surface);
        return;
    }
    auto surface = std::make_unique<TovraDisplaySurfaceGLES>();
    surface->layer = m_View != nullptr ? m_View->layer.get() : nullptr;
    surface->context = CreateGLContext(GetMasterGLContext(), api);
    surface->api = api;
    m_Surface = std::move(surface);
}

void DisplayConnection::recreateSurface(const RenderingSurfaceParams& params)
{
    initRendering();
    if (m_Surface == nullptr || m_View == nullptr) return;
    TovraDisplaySurfaceBase* surface = m_Surface.get();
    const bool metal = surface->api == apiMetal;
    const float scale = ScreenScaleFactor(m_Screen);
    const float systemW = float(m_View->layer->bounds.size.width) * scale;
    const float systemH = float(m_View->layer->bounds.size.height) * scale;
    m_ScreenSize = uikit::CGSize{systemW, systemH};
    const uint32_t newSystemW = uint32_t(systemW), newSystemH = uint32_t(systemH);

    const bool systemChanged = newSystemW != surface->systemW || newSystemH != surface->systemH;
    const bool msaaChanged = SupportsMultisample && surface->msaaSamples != params.msaaSampleCount;
    const bool targetChanged = (params.renderW > 0 && uint32_t(params.renderW) != surface->targetW) ||
                               (params.renderH > 0 && uint32_t(params.renderH) != surface->targetH) ||
                               (params.renderW <= 0 && surface->targetW != surface->systemW) ||
                               (params.renderH <= 0 && surface->targetH != surface->systemH);
    const bool depthChanged = params.disableDepthAndStencil != surface->disableDepthAndStencil;
    const bool cacheChanged = params.useCVTextureCache != surface->useCVTextureCache;

    surface->disableDepthAndStencil = params.disableDepthAndStencil;
    surface->systemW = newSystemW;
    surface->systemH = newSystemH;
    surface->targetW = params.renderW > 0 ? uint32_t(params.renderW) : surface->systemW;
    surface->targetH = params.renderH > 0 ? uint32_t(params.renderH) : surface->systemH;
    surface->msaaSamples = SupportsMultisample ? params.msaaSampleCount : 0;
    surface->srgb = params.srgb;
    surface->useCVTextureCache = params.useCVTextureCache;

    if (metal)
    {
        auto* mtlSurface = static_cast<TovraDisplaySurfaceMTL*>(surface);
        const bool systemMade = systemChanged || mtlSurface->colorFormat == 0;
        if (systemMade) CreateSystemSurfaceMTL(mtlSurface);
        const bool targetMade = cacheChanged || msaaChanged || targetChanged || systemChanged;
        if (targetMade) CreateTargetSurfaceMTL(mtlSurface);
        if (targetChanged || systemChanged || msaaChanged || depthChanged) CreateDepthSurfaceMTL(mtlSurface);
        if (targetMade || systemMade || depthChanged) CreateEngineBuffersMTL(mtlSurface);
        return;
    }
    auto* gles = static_cast<TovraDisplaySurfaceGLES*>(surface);
    const bool systemMade = systemChanged || gles->systemFB == 0;
    if (systemMade) CreateSystemSurfaceGLES(gles);
    const bool targetMade = cacheChanged || msaaChanged || targetChanged || systemChanged;
    if (targetMade) CreateTargetSurfaceGLES(gles);
    if (targetChanged || systemChanged || msaaChanged || depthChanged) CreateDepthSurfaceGLES(gles);
    // A new depth buffer alone must reach the engine's surfaces too, or they keep the old one.
    if (targetMade || systemMade || depthChanged)
    {
        GLContextScope scope(gles->context.get());
        CreateEngineBuffersGLES(gles);
    }
}

void DisplayConnection::requestRenderingResolution(float width, float height)
{
    m_RequestedRenderingSize = uikit::CGSize{width, height};
    m_NeedRecreateSurface = true;
}

void DisplayConnection::present()
{
    if (m_Surface == nullptr) return;
    TovraDisplaySurfaceBase* surface = m_Surface.get();
    if (surface->api == apiMetal)
    {
        PreparePresentMTL(surfaceMTL());
        PresentMTL(surfaceMTL());
    }
    else
    {
        PreparePresentGLES(surfaceGLES());
        PresentGLES(surfaceGLES());
    }
    if (m_NeedRecreateSurface)
    {
        RenderingSurfaceParams params{};
        params.msaaSampleCount = surface->msaaSamples;
        params.renderW = int32_t(m_RequestedRenderingSize.width);
        params.renderH = int32_t(m_RequestedRenderingSize.height);
        params.srgb = surface->srgb;
        params.disableDepthAndStencil = surface->disableDepthAndStencil;
        params.useCVTextureCache = surface->cvTextureCache != nullptr ? 1 : 0;
        recreateSurface(params);
        m_NeedRecreateSurface = false;
        m_RequestedRenderingSize = uikit::CGSize{double(surface->targetW), double(surface->targetH)};
    }
}

DisplayManager::DisplayManager()
{
    uikit::NSNotificationCenter& center = uikit::NSNotificationCenter::defaultCenter();
    m_ConnectObserver = center.addObserver(uikit::UIScreenDidConnectNotification,
                                           [this](const uikit::NSNotification& n) {
                                               screenDidConnect(static_cast<uikit::UIScreen*>(const_cast<void*>(n.object)));
                                           });
    m_DisconnectObserver = center.addObserver(uikit::UIScreenDidDisconnectNotification,
                                              [this](const uikit::NSNotification& n) {
                                                  screenDidDisconnect(static_cast<uikit::UIScreen*>(const_cast<void*>(n.object)));
                                              });
    for (uikit::UIScreen* screen : uikit::UIScreen::screens()) registerScreen(screen);
    m_MainDisplay = display(&uikit::UIScreen::mainScreen());
    DisplayShellHooks& hooks = GetDisplayShellHooks();
    hooks.startDisplayFrames = &StartDisplayFrames;
    hooks.isDisplayAvailable = &ScreenAvailable;
    hooks.renderSizeOfScreen = &RenderSizeOfScreen;
    ShellMetalHooks& metal = GetShellMetalHooks();
    metal.getMetalBundle = &GetMetalBundle;
    metal.getMetalDevice = &GetMetalDevice;
    metal.getCommandQueue = &GetMainDisplayCommandQueue;
    metal.initMainDisplayRendering = &InitMainDisplayRendering;
    metal.getMainDisplayColorSurface = &GetMainDisplayColorBuffer;
    metal.getMainDisplayDepthSurface = &GetMainDisplayDepthBuffer;
    metal.startFrameRendering = &StartDisplayFrames;
    metal.notifyFramePresented = &PresentMetalFrame;
    metal.isSystemVersion81OrNewer = [] { return Shell().OSVersion81OrNewer; };
    GetPlayerLoopServices().getDisplayCount = &GetDisplayCount;
}

DisplayManager::~DisplayManager()
{
    uikit::NSNotificationCenter& center = uikit::NSNotificationCenter::defaultCenter();
    center.removeObserver(m_ConnectObserver);
    center.removeObserver(m_DisconnectObserver);
    DisplayShellHooks& hooks = GetDisplayShellHooks();
    hooks = DisplayShellHooks();
    GetShellMetalHooks() = ShellMetalHooks();
    GetPlayerLoopServices().getDisplayCount = nullptr;
    m_MainDisplay = nullptr;
    m_DisplayConnection.clear();
}

void DisplayManager::Initialize()
{
    if (InstanceSlot() != nullptr)
    {
        ReportAssertion("[DisplayManager Initialize] called after creating handler");
        return;
    }
    InstanceSlot().reset(new DisplayManager());
}

DisplayManager& DisplayManager::Instance()
{
    std::unique_ptr<DisplayManager>& slot = InstanceSlot();
    if (slot == nullptr) slot.reset(new DisplayManager());
    return *slot;
}

bool DisplayManager::Exists()
{
    return InstanceSlot() != nullptr;
}

void DisplayManager::Destroy()
{
    InstanceSlot().reset();
}

void DisplayManager::registerScreen(uikit::UIScreen* screen)
{
    for (auto& entry : m_DisplayConnection)
        if (entry.first == screen)
        {
            entry.second = std::make_shared<DisplayConnection>(screen);
            return;
        }
    m_DisplayConnection.emplace_back(screen, std::make_shared<DisplayConnection>(screen));
}

bool DisplayManager::displayAvailable(const void* screen) const
{
    return display(screen) != nullptr;
}

DisplayConnection* DisplayManager::display(const void* screen) const
{
    for (const auto& entry : m_DisplayConnection)
        if (entry.first == screen) return entry.second.get();
    return nullptr;
}

void DisplayManager::updateDisplayListInTovra()
{
    UpdateDisplayListInEngine();
}

void DisplayManager::startFrameRendering()
{
    enumerateDisplaysWithBlock([](DisplayConnection& connection) {
        if (connection.surface()->api == apiMetal)
            StartFrameRenderingMTL(connection.surfaceMTL());
        else
            StartFrameRenderingGLES(connection.surfaceGLES());
    });
}

void DisplayManager::endFrameRendering()
{
    enumerateDisplaysWithBlock([](DisplayConnection& connection) {
        if (connection.surface()->api == apiMetal)
            EndFrameRenderingMTL(connection.surfaceMTL());
        else
            EndFrameRenderingGLES(connection.surfaceGLES());
    });
}

void DisplayManager::present()
{
    enumerateDisplaysWithBlock([](DisplayConnection& connection) { connection.present(); });
}

void DisplayManager::screenDidConnect(uikit::UIScreen* screen)
{
    registerScreen(screen);
    updateDisplayListInTovra();
}

void DisplayManager::screenDidDisconnect(uikit::UIScreen* screen)
{
    if (DisplayConnection* connection = display(screen); connection != nullptr && connection->surface() != nullptr)
        OnDisplaySurfaceGone(connection->surface()->engineColorBuffer, connection->surface()->engineDepthBuffer);
    std::erase_if(m_DisplayConnection, [screen](const auto& entry) { return entry.first == screen; });
    updateDisplayListInTovra();
}

int GetDisplayCount()
{
    return DisplayManager::Instance().displayCount();
}

bool IsDisplayAvailable(const void* screen)
{
    return DisplayManager::Instance().displayAvailable(screen);
}

void StartRenderingToScreen(uikit::UIScreen* screen, int* width, int* height)
{
    DisplayConnection* connection = DisplayManager::Instance().display(screen);
    if (connection == nullptr) return;
    StartRenderingToDisplay(connection);
    if (connection->surface() == nullptr) return;
    if (width != nullptr) *width = int(connection->surface()->targetW);
    if (height != nullptr) *height = int(connection->surface()->targetH);
}

void StartRenderingToDisplay(DisplayConnection* connection)
{
    if (connection->view() == nullptr) connection->createView(true);
    if (HasLayerBuffer(connection->surface())) return;
    RenderingSurfaceParams params{};
    params.renderW = -1;
    params.renderH = -1;
    params.disableDepthAndStencil = PlayerGetDisableDepthAndStencil() ? 1 : 0;
    connection->recreateSurface(params);
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    if (main == nullptr || main->surface() == nullptr) return;
    if (main->surface()->api == apiMetal)
    {
        StartFrameRenderingMTL(main->surfaceMTL());
        return;
    }
    SetCurrentGLContext(GetMainGLContext());
    StartFrameRenderingGLES(main->surfaceGLES());
}

eagl::EAGLContext* GetMainGLContext()
{
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    if (main == nullptr || main->surface() == nullptr || main->surface()->api == apiMetal) return nullptr;
    return main->surfaceGLES()->context.get();
}

eagl::EAGLContext* GetMainDisplayGLContext()
{
    return GetMainGLContext();
}

void StartDisplayFrames()
{
    DisplayManager::Instance().startFrameRendering();
}

mtl::MTLCommandQueueRef GetMainDisplayCommandQueue()
{
    TovraDisplaySurfaceMTL* surface = MainDisplaySurfaceMTL();
    return surface != nullptr ? surface->commandQueue : nullptr;
}

RenderSurfaceBase* GetMainDisplayColorBuffer()
{
    TovraDisplaySurfaceMTL* surface = MainDisplaySurfaceMTL();
    return surface != nullptr ? surface->engineColorBuffer : nullptr;
}

RenderSurfaceBase* GetMainDisplayDepthBuffer()
{
    TovraDisplaySurfaceMTL* surface = MainDisplaySurfaceMTL();
    return surface != nullptr ? surface->engineDepthBuffer : nullptr;
}

float ScreenScaleFactor(const uikit::UIScreen* screen)
{
    const double scale = screen->nativeScale();
    return std::isnan(scale) ? 1.0f : float(scale);
}
