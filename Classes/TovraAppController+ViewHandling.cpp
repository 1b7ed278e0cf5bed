// The application controller's views: the main view, the root view controllers (one that
// auto-rotates, one per fixed orientation), the launch screen's hand-over and orientation changes.
#include "Classes/Tovra/DisplayManager.h"
#include "Classes/TovraAppController.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/SplashScreen.h"
#include "EngineShell/PlayerEntryPoints.h"
#include "EngineShell/ScreenManagerIPhone.h"
#include "Kits/UIKit/NSBundle.h"
#include "Kits/UIKit/SystemLog.h"

std::unique_ptr<TovraView> TovraAppController::createTovraView()
{
    return TovraView::initFromMainScreen();
}

std::unique_ptr<TovraViewControllerBase> TovraAppController::createAutorotatingTovraViewController()
{
    return std::make_unique<TovraDefaultViewController>();
}

std::unique_ptr<TovraViewControllerBase> TovraAppController::createTovraViewControllerForOrientation(int orientation)
{
    switch (orientation)
    {
        case 1: return std::make_unique<TovraPortraitOnlyViewController>();
        case 2: return std::make_unique<TovraPortraitUpsideDownOnlyViewController>();
        case 3: return std::make_unique<TovraLandscapeRightOnlyViewController>();
        case 4: return std::make_unique<TovraLandscapeLeftOnlyViewController>();
        default:
            uikit::HandleFailedAssertion("bad UIInterfaceOrientation provided", __FILE__, __LINE__);
            return nullptr;
    }
}

TovraViewControllerBase* TovraAppController::createRootViewControllerForOrientation(int orientation)
{
    if (orientation <= 0 || orientation > 4)
    {
        uikit::HandleFailedAssertion("Bad UIInterfaceOrientation provided", __FILE__, __LINE__);
        return nullptr;
    }
    auto& slot = _viewControllerForOrientation[size_t(orientation)];
    if (slot == nullptr) slot = createTovraViewControllerForOrientation(orientation);
    return slot.get();
}

TovraViewControllerBase* TovraAppController::createRootViewController()
{
    TovraViewControllerBase* controller = nullptr;
    if (ScreenIsAutorotating())
    {
        if (_viewControllerForOrientation[0] == nullptr) _viewControllerForOrientation[0] = createAutorotatingTovraViewController();
        controller = _viewControllerForOrientation[0].get();
    }
    else
        controller = createRootViewControllerForOrientation(ClampOrientation(ScreenGetTargetOrientation()));
    if (_curOrientation == 0 && controller != nullptr) updateAppOrientation(ControllerOrientation(controller));
    return controller;
}

uikit::UIViewController* TovraAppController::topMostController() const
{
    uikit::UIViewController* top = _window != nullptr ? _window->rootViewController() : nullptr;
    while (top != nullptr && top->presentedViewController() != nullptr) top = top->presentedViewController();
    return top;
}

void TovraAppController::willStartWithViewController(uikit::UIViewController* controller)
{
    _tovraView->contentScaleFactor = ScreenScaleFactor(&uikit::UIScreen::mainScreen());
    // Flexible width and height.
    _tovraView->autoresizingMask = 18;
    _rootView = _tovraView;
    if (_ownedTovraView != nullptr) controller->setView(std::move(_ownedTovraView));
    controller->wantsFullScreenLayout = true;
}

void TovraAppController::willTransitionToViewController(uikit::UIViewController* to, uikit::UIViewController* from)
{
    // The root view moves with its ownership from the old controller to the new one.
    std::unique_ptr<uikit::UIView> view = from != nullptr ? from->takeView() : nullptr;
    if (view == nullptr && _ownedTovraView != nullptr) view = std::move(_ownedTovraView);
    if (view != nullptr) to->setView(std::move(view));
}

void TovraAppController::transitionToViewController(uikit::UIViewController* controller)
{
    if (controller == _rootController) return;
    uikit::UIViewController* from = _rootController;
    // The window lets the old controller's view go before the view changes hands.
    if (_window != nullptr && _window->rootViewController() == from) _window->setRootViewController(nullptr);
    willTransitionToViewController(controller, from);
    _rootController = controller;
    if (_window != nullptr) _window->setRootViewController(controller);
    if (_rootView != nullptr)
    {
        _rootView->setNeedsLayout();
        _rootView->layoutIfNeeded();
    }
}

void TovraAppController::updateAppOrientation(int orientation)
{
    _curOrientation = orientation;
    if (_tovraView == nullptr) return;
    _tovraView->willRotateToOrientation(orientation, 0);
    _tovraView->didRotate();
}

void TovraAppController::interfaceWillChangeOrientationTo(int orientation)
{
    if (_tovraView != nullptr) _tovraView->willRotateToOrientation(orientation, _curOrientation);
    _curOrientation = orientation;
}

void TovraAppController::interfaceDidChangeOrientationFrom(int)
{
    if (_tovraView != nullptr) _tovraView->didRotate();
}

void TovraAppController::orientInterface(int orientation)
{
    TovraViewControllerBase* autorotating = _viewControllerForOrientation[0].get();
    if (orientation == _curOrientation && _rootController != autorotating) return;
    if (Shell().EngineStarted) PlayerFinishRendering();
    KeyboardDelegate::StartReorientation();
    const bool animations = uikit::UIView::areAnimationsEnabled();
    uikit::UIView::setAnimationsEnabled(false);
    const int previous = _curOrientation;
    interfaceWillChangeOrientationTo(orientation);
    transitionToViewController(createRootViewControllerForOrientation(orientation));
    interfaceDidChangeOrientationFrom(previous);
    uikit::UIApplication::sharedApplication().SetStatusBarOrientation(uikit::UIInterfaceOrientation(orientation));
    uikit::UIView::setAnimationsEnabled(animations);
    KeyboardDelegate::FinishReorientation();
}

void TovraAppController::checkOrientationRequest()
{
    if (ScreenIsAutorotating())
    {
        if (_viewControllerForOrientation[0] == nullptr || _rootController != _viewControllerForOrientation[0].get())
        {
            transitionToViewController(createRootViewController());
            // The system turns the interface to where the device points.
            uikit::UIApplication::sharedApplication().Rotate(uikit::UIApplication::sharedApplication().statusBarOrientation());
        }
        return;
    }
    orientTovra(ClampOrientation(ScreenGetTargetOrientation()));
}

std::unique_ptr<uikit::UIView> TovraAppController::createSnapshotView()
{
    if (!Shell().OSVersion80OrNewer || _rootView == nullptr) return nullptr;
    return std::make_unique<uikit::UIView>(_rootView->bounds());
}

void TovraAppController::createUI()
{
    if (_tovraView == nullptr) uikit::HandleFailedAssertion("_tovraView should be inited at this point", __FILE__, __LINE__);
    if (_window == nullptr) uikit::HandleFailedAssertion("_window should be inited at this point", __FILE__, __LINE__);
    _rootController = createRootViewController();
    willStartWithViewController(_rootController);
    if (_rootView == nullptr) uikit::HandleFailedAssertion("_rootView  should be inited at this point", __FILE__, __LINE__);
    if (_rootController == nullptr) uikit::HandleFailedAssertion("_rootController should be inited at this point", __FILE__, __LINE__);
    _window->makeKeyAndVisible();
    uikit::UIView::setAnimationsEnabled(false);
    ShowSplashScreen(_window.get());
    int style = -1;
    if (const auto* number = uikit::As<uikit::NSNumber>(uikit::NSBundle::mainBundle().objectForInfoDictionaryKey("Tovra_LoadingActivityIndicatorStyle")))
        style = number->intValue();
    ShowActivityIndicator(SplashScreen::Instance(), style);
}

void TovraAppController::showGameUI()
{
    HideActivityIndicator();
    HideSplashScreen();
    _tovraView->recreateGLESSurface();
    _window->addSubview(_rootView);
    _window->setRootViewController(_rootController);
    Shell().EngineStarted = true;
    if (!PlayerIsPaused())
    {
        Shell().SkipPresent = true;
        RunFrame();
        Shell().SkipPresent = false;
    }
    repaint();
    uikit::UIView::setAnimationsEnabled(true);
}
