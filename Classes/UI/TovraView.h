#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "Kits/UIKit/NSNotificationCenter.h"
#include "Kits/UIKit/Views.h"

// The view the game is drawn into: its layer is of the kind the selected rendering API needs;
// it tells the engine its size and content orientation, rebuilds the main display's surfaces when
// they no longer match the engine's settings, and hands touches to the engine.

enum LayerClass
{
    kLayerClassNone = 0,
    kLayerClassEAGL,
    kLayerClassMetal,
};

class TovraRenderingView : public uikit::UIView
{
public:
    using uikit::UIView::UIView;
    // Fixes the layer class for the API (2 and 3 EAGL, 4 Metal) before any instance exists.
    static void InitializeForAPI(int api);
    static LayerClass layerClass();
};

class TovraView : public TovraRenderingView
{
public:
    TovraView(uikit::CGRect frame, double scaleFactor);
    explicit TovraView(uikit::CGRect frame) : TovraView(frame, 1.0) {}
    // The main screen's bounds and scale.
    static std::unique_ptr<TovraView> initFromMainScreen();

    void onUpdateSurfaceSize(uikit::CGSize size);
    void layoutSubviews() override;
    void willRotateToOrientation(int to, int from);
    void didRotate();
    void recreateGLESSurfaceIfNeeded();
    // Builds the main display's surfaces for either rendering API.
    void recreateGLESSurface();
    int contentOrientation() const { return _curOrientation; }
    bool needsRecreate() const { return _recreateView; }

    void touchesBegan(const std::vector<uikit::UITouch>& touches) override;
    void touchesMoved(const std::vector<uikit::UITouch>& touches) override;
    void touchesEnded(const std::vector<uikit::UITouch>& touches) override;
    void touchesCancelled(const std::vector<uikit::UITouch>& touches) override;

private:
    uikit::CGSize _surfaceSize;
    int _curOrientation = 0;
    bool _recreateView = false;
};

// A subview asked to follow the main view's layout.
class TovraViewLayoutObserver
{
public:
    virtual ~TovraViewLayoutObserver() = default;
    virtual void onTovraUpdateViewLayout() = 0;
};

// A plug-in's listener of the view controllers' notifications: each handler that is set
// observes its notification.
struct TovraViewControllerListener
{
    std::function<void(const uikit::NSNotification&)> viewDidLayoutSubviews;
    std::function<void(const uikit::NSNotification&)> viewDidDisappear;
    std::function<void(const uikit::NSNotification&)> viewWillDisappear;
    std::function<void(const uikit::NSNotification&)> viewDidAppear;
    std::function<void(const uikit::NSNotification&)> viewWillAppear;
    std::function<void(const uikit::NSNotification&)> interfaceWillChangeOrientation;
    std::function<void(const uikit::NSNotification&)> interfaceDidChangeOrientation;
    // The observations registration made.
    std::vector<uikit::ObserverToken> observations;
};
void RegisterViewControllerListener(TovraViewControllerListener* listener);
void UnregisterViewControllerListener(TovraViewControllerListener* listener);
