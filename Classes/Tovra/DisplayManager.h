#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "Classes/Tovra/DisplaySurface.h"
#include "Kits/Metal/Metal.h"
#include "Kits/UIKit/Views.h"

namespace eagl { class EAGLContext; }
struct TovraDisplaySurfaceGLES;
struct TovraDisplaySurfaceMTL;

// One screen's window, the view rendered into and its surface record.
class DisplayConnection
{
public:
    explicit DisplayConnection(uikit::UIScreen* screen);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // The main display's window and view, made at launch (not owned).
    void createWithWindow(uikit::UIWindow* window, uikit::UIView* view);
    // An external screen's window and view (owned).
    void createView(bool useForRendering, bool showRightAway = true);
    void initRendering();
    void recreateSurface(const RenderingSurfaceParams& params);
    // Applied after the next present; the other settings stay.
    void requestRenderingResolution(float width, float height);
    void present();

    uikit::UIScreen* screen() const { return m_Screen; }
    uikit::UIWindow* window() const { return m_Window; }
    uikit::UIView* view() const { return m_View; }
    uikit::CGSize screenSize() const { return m_ScreenSize; }
    TovraDisplaySurfaceBase* surface() const { return m_Surface.get(); }
    TovraDisplaySurfaceGLES* surfaceGLES() const;
    TovraDisplaySurfaceMTL* surfaceMTL() const;
    // With Metal, the view's layer.
    mtl::CAMetalLayer* metalLayer() const { return m_MetalLayer.get(); }
    bool needsRecreateSurface() const { return m_NeedRecreateSurface; }
    uikit::CGSize requestedRenderingSize() const { return m_RequestedRenderingSize; }

private:
    bool m_NeedRecreateSurface = false;
    uikit::CGSize m_RequestedRenderingSize{-1, -1};
    uikit::UIScreen* m_Screen;
    uikit::UIWindow* m_Window = nullptr;
    uikit::UIView* m_View = nullptr;
    std::unique_ptr<uikit::UIWindow> m_OwnedWindow;
    std::unique_ptr<uikit::UIView> m_OwnedView;
    uikit::CGSize m_ScreenSize{0, 0};
    std::unique_ptr<mtl::CAMetalLayer> m_MetalLayer;
    std::unique_ptr<TovraDisplaySurfaceBase> m_Surface;
};

// One connection per screen, following connection and disconnection.
class DisplayManager
{
public:
    static void Initialize();
    static DisplayManager& Instance();
    // Whether the manager exists, without making it.
    static bool Exists();
    // The process's end (and tests between cases): connections and observers go.
    static void Destroy();

    void registerScreen(uikit::UIScreen* screen);
    bool displayAvailable(const void* screen) const;
    DisplayConnection* display(const void* screen) const;
    void updateDisplayListInTovra();
    // Connections with a surface record, in the order their screens were registered. A block may
    // change the list: the walk visits the connections as they were, each kept alive. This runs
    // three times a frame, so the block is called directly and the first few connections are held
    // on the stack rather than in a copy of the list.
    template <class Block>
    void enumerateDisplaysWithBlock(Block&& block);
    void startFrameRendering();
    void endFrameRendering();
    void present();
    void screenDidConnect(uikit::UIScreen* screen);
    void screenDidDisconnect(uikit::UIScreen* screen);

    DisplayConnection* mainDisplay() const { return m_MainDisplay; }
    int displayCount() const { return int(m_DisplayConnection.size()); }

    ~DisplayManager();

private:
    DisplayManager();
    std::vector<std::pair<const void*, std::shared_ptr<DisplayConnection>>> m_DisplayConnection;
    DisplayConnection* m_MainDisplay = nullptr;
    uint64_t m_ConnectObserver = 0;
    uint64_t m_DisconnectObserver = 0;
};

template <class Block>
void DisplayManager::enumerateDisplaysWithBlock(Block&& block)
{
    const size_t count = m_DisplayConnection.size();
    // Nearly always the main display alone.
    if (count == 1)
    {
        const std::shared_ptr<DisplayConnection> held = m_DisplayConnection[0].second;
        if (held->surface() != nullptr) block(*held);
        return;
    }
    constexpr size_t kHeldInline = 4;
    std::shared_ptr<DisplayConnection> inlineHeld[kHeldInline];
    std::vector<std::shared_ptr<DisplayConnection>> moreHeld;
    if (count > kHeldInline) moreHeld.reserve(count - kHeldInline);
    for (size_t i = 0; i < count; ++i)
    {
        if (i < kHeldInline)
            inlineHeld[i] = m_DisplayConnection[i].second;
        else
            moreHeld.push_back(m_DisplayConnection[i].second);
    }
    for (size_t i = 0; i < count; ++i)
    {
        DisplayConnection& connection = i < kHeldInline ? *inlineHeld[i] : *moreHeld[i - kHeldInline];
        if (connection.surface() != nullptr) block(connection);
    }
}

int GetDisplayCount();
bool IsDisplayAvailable(const void* screen);
void StartRenderingToScreen(uikit::UIScreen* screen, int* width, int* height);
void StartRenderingToDisplay(DisplayConnection* connection);
eagl::EAGLContext* GetMainGLContext();
eagl::EAGLContext* GetMainDisplayGLContext();
void StartDisplayFrames();
// The main display's command queue and engine surfaces; null without a Metal main display.
mtl::MTLCommandQueueRef GetMainDisplayCommandQueue();
RenderSurfaceBase* GetMainDisplayColorBuffer();
RenderSurfaceBase* GetMainDisplayDepthBuffer();
float ScreenScaleFactor(const uikit::UIScreen* screen);
