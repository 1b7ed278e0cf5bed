#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Screens, layers, views, view controllers and windows: the geometry the shell lays out and the
// touch and rotation callbacks it receives.
namespace uikit
{
struct CGPoint
{
    double x = 0, y = 0;
};
struct CGSize
{
    double width = 0, height = 0;
};
struct CGRect
{
    CGPoint origin;
    CGSize size;
};
inline CGRect CGRectMake(double x, double y, double w, double h)
{
    return CGRect{{x, y}, {w, h}};
}

// What a layer last presented: RGBA rows, top row first.
struct LayerImage
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

struct UIColor
{
    float red = 0, green = 0, blue = 0, alpha = 0;
    static UIColor clearColor() { return {}; }
    static UIColor blackColor() { return {0, 0, 0, 1}; }
};

class CALayer
{
public:
    CGRect bounds;
    double contentsScale = 1;
    bool opaque = false;
    // Pixel size of the drawable storage made from the layer: bounds times scale, rounded.
    int DrawableWidth() const;
    int DrawableHeight() const;
    LayerImage presented;
    uint64_t presentCount = 0;
};

class UIScreen
{
public:
    static UIScreen& mainScreen();
    // The main screen first, then every connected external screen.
    static std::vector<UIScreen*> screens();
    static UIScreen* Connect(double width, double height, double scale);
    static void Disconnect(UIScreen* screen);
    // The main screen from the device profile; external screens are dropped.
    static void ResetScreens();

    CGRect bounds;
    double scale = 1;
    double nativeScale() const { return scale; }
    int maximumFramesPerSecond() const { return 60; }
};

class UIView;

// One finger (or stylus) on the screen. The same finger keeps its identity from began to ended,
// so a receiver that keeps a touch recognises it in later events. Locations are in the touch's
// view (in window coordinates when it has none).
struct UITouch
{
    enum Phase
    {
        Began,
        Moved,
        Stationary,
        Ended,
        Cancelled
    };
    enum Type
    {
        Direct = 0,
        Indirect = 1,
        Stylus = 2,
    };
    Phase phase = Began;
    CGPoint location;
    CGPoint previousLocation;
    int tapCount = 1;
    double timestamp = 0;
    uint64_t identity = 0;
    UIView* view = nullptr;
    Type type = Direct;
    double force = 0, maximumPossibleForce = 0;
    double majorRadius = 0, majorRadiusTolerance = 0;
    // Stylus only: the sub-point locations and the pen's angles.
    CGPoint preciseLocation, precisePreviousLocation;
    double altitudeAngle = 0, azimuthAngle = 0;

    CGPoint locationInView(const UIView* other) const;
    CGPoint previousLocationInView(const UIView* other) const;
    CGPoint preciseLocationInView(const UIView* other) const;
    CGPoint precisePreviousLocationInView(const UIView* other) const;
    // Views here never rotate, so the azimuth reads the same in every view.
    double azimuthAngleInView(const UIView*) const { return azimuthAngle; }
};

// What the view's environment says about it.
enum UIForceTouchCapability
{
    UIForceTouchCapabilityUnknown = 0,
    UIForceTouchCapabilityUnavailable = 1,
    UIForceTouchCapabilityAvailable = 2,
};
struct UITraitCollection
{
    UIForceTouchCapability forceTouchCapability = UIForceTouchCapabilityUnavailable;
};

class UIView
{
public:
    explicit UIView(CGRect frame = {});
    virtual ~UIView();
    CGRect frame;
    CGRect bounds() const { return CGRect{{}, frame.size}; }
    double contentScaleFactor = 1;
    std::shared_ptr<CALayer> layer = std::make_shared<CALayer>();
    bool multipleTouchEnabled = false;
    bool hidden = false;
    UIColor backgroundColor;
    UITraitCollection traitCollection;

    // Between this view's coordinates and the window's (the root of its superview chain).
    CGPoint convertPointToWindow(CGPoint point) const;
    CGPoint convertPointFromWindow(CGPoint point) const;
    CGRect convertRectFromWindow(CGRect rect) const;
    CGRect convertRectToWindow(CGRect rect) const;

    // The responder that receives typed text; one at a time in the application.
    virtual bool canBecomeFirstResponder() { return false; }
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
    static UIView* FirstResponder();

    void addSubview(UIView* view);
    void removeFromSuperview();
    UIView* superview() const { return m_Superview; }
    const std::vector<UIView*>& subviews() const { return m_Subviews; }
    // Keeps the layer in step with the view and lays out the subtree.
    void setNeedsLayout() { m_NeedsLayout = true; }
    void layoutIfNeeded();

    virtual void layoutSubviews() {}
    virtual void touchesBegan(const std::vector<UITouch>&) {}
    virtual void touchesMoved(const std::vector<UITouch>&) {}
    virtual void touchesEnded(const std::vector<UITouch>&) {}
    virtual void touchesCancelled(const std::vector<UITouch>&) {}

protected:
    // Told when the view gained or lost the first responder.
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}

private:
    UIView* m_Superview = nullptr;
    std::vector<UIView*> m_Subviews;
    bool m_NeedsLayout = true;
};

// Interface orientations as the system numbers them, and their masks.
enum UIInterfaceOrientation
{
    UIInterfaceOrientationUnknown = 0,
    UIInterfaceOrientationPortrait = 1,
    UIInterfaceOrientationPortraitUpsideDown = 2,
    UIInterfaceOrientationLandscapeRight = 3,
    UIInterfaceOrientationLandscapeLeft = 4,
};
inline uint32_t OrientationMask(UIInterfaceOrientation o)
{
    return 1u << unsigned(o);
}

class UIViewController;

// Asked for the animation of a dismissal; null keeps the system's own.
class UIViewControllerTransitioningDelegate
{
public:
    virtual ~UIViewControllerTransitioningDelegate() = default;
    virtual void* animationControllerForDismissedController(UIViewController* dismissed) = 0;
};

class UIViewController
{
public:
    virtual ~UIViewController();
    // Made on first use by loadView.
    UIView* view();
    void setView(std::unique_ptr<UIView> view) { m_View = std::move(view); }
    bool isViewLoaded() const { return m_View != nullptr; }

    virtual void loadView() { m_View = std::make_unique<UIView>(); }
    virtual uint32_t supportedInterfaceOrientations() { return 0x1E; }
    virtual bool shouldAutorotate() { return true; }
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}
    virtual void viewDidDisappear() {}
    virtual void viewWillTransitionToSize(CGSize) {}

    // Presentation is immediate: the presented controller's view covers the presenter's at once.
    // Neither controller is owned; a controller that goes away is dismissed first.
    void presentViewController(UIViewController* controller, bool animated);
    // Dismisses what this controller presented (or, without one, this controller itself).
    void dismissViewControllerAnimated(bool animated);
    UIViewController* presentedViewController() const { return m_Presented; }
    UIViewController* presentingViewController() const { return m_Presenting; }
    bool isBeingPresented() const { return m_BeingPresented; }
    bool isBeingDismissed() const { return m_BeingDismissed; }
    UIViewControllerTransitioningDelegate* transitioningDelegate = nullptr;

private:
    std::unique_ptr<UIView> m_View;
    UIViewController* m_Presented = nullptr;
    UIViewController* m_Presenting = nullptr;
    bool m_BeingPresented = false, m_BeingDismissed = false;
};

class UIWindow : public UIView
{
public:
    explicit UIWindow(CGRect frame) : UIView(frame) {}
    ~UIWindow() override;
    UIViewController* rootViewController() const { return m_Root; }
    // The window shows the controller's view; the controller is not owned.
    void setRootViewController(UIViewController* controller);
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    UIScreen* screen = &UIScreen::mainScreen();

private:
    UIViewController* m_Root = nullptr;
};
} // namespace uikit
