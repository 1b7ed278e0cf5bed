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

// A 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct CGAffineTransform
{
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};
CGAffineTransform CGAffineTransformMakeRotation(double angle);
CGAffineTransform CGAffineTransformConcat(const CGAffineTransform& first, const CGAffineTransform& second);
// The identity for a transform that cannot be inverted.
CGAffineTransform CGAffineTransformInvert(const CGAffineTransform& t);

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
    // Set to keep the next presented frame in `presented` (the present clears it); other presents
    // leave `presented` as it was.
    bool captureNextPresent = false;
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
    CGAffineTransform transform;
    bool autoresizesSubviews = true;
    uint32_t autoresizingMask = 0;
    bool exclusiveTouch = false;
    bool isAccessibilityElement = false;
    uint64_t accessibilityTraits = 0;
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
    // Whether view changes animate (process-wide, main thread).
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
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

// An image read from a file (the stand-in keeps only where it came from) or made from PNG data
// (it keeps the data and the size its header gives, in points at scale 1).
struct UIImage
{
    std::string path;
    CGSize size;
    std::vector<uint8_t> data;
    // Null when the file does not exist.
    static std::shared_ptr<UIImage> imageWithContentsOfFile(const std::string& path);
    // The main bundle's "name.png", or null.
    static std::shared_ptr<UIImage> imageNamed(const std::string& name);
    // Null for data that does not start as a PNG image does (signature and header chunk).
    static std::shared_ptr<UIImage> imageWithData(const std::vector<uint8_t>& data);
};
// The PNG data of an image made from data; empty for any other.
std::vector<uint8_t> UIImagePNGRepresentation(const UIImage* image);

class UIImageView : public UIView
{
public:
    explicit UIImageView(std::shared_ptr<UIImage> image_ = nullptr, CGRect frame_ = {}) : UIView(frame_), image(std::move(image_)) {}
    std::shared_ptr<UIImage> image;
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

// What a size transition hands the controller: the rotation it applies, and the blocks to run
// once it is over.
class UIViewControllerTransitionCoordinator
{
public:
    CGAffineTransform targetTransform() const { return m_Target; }
    void animateAlongsideTransition(std::function<void()> animation, std::function<void()> completion)
    {
        if (animation) animation();
        if (completion) m_Completions.push_back(std::move(completion));
    }
    // Run by the system at the end of the transition.
    void Complete()
    {
        for (auto& completion : m_Completions) completion();
        m_Completions.clear();
    }
    explicit UIViewControllerTransitionCoordinator(CGAffineTransform target) : m_Target(target) {}

private:
    CGAffineTransform m_Target;
    std::vector<std::function<void()>> m_Completions;
};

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
    // The interface turns to the device's orientation when the root view controller now allows it.
    static void attemptRotationToDeviceOrientation();
    // Made on first use by loadView.
    UIView* view();
    void setView(std::unique_ptr<UIView> view) { m_View = std::move(view); }
    // Hands the view (and its ownership) on; the controller has none until the next use.
    std::unique_ptr<UIView> takeView() { return std::move(m_View); }
    bool isViewLoaded() const { return m_View != nullptr; }

    virtual void loadView() { m_View = std::make_unique<UIView>(); }
    virtual uint32_t supportedInterfaceOrientations() { return 0x1E; }
    virtual bool shouldAutorotate() { return true; }
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}
    virtual void viewDidDisappear() {}
    virtual void viewWillTransitionToSize(CGSize) {}
    // The system's call for every rotation the controller accepts; the default tells the size.
    virtual void viewWillTransitionToSize(CGSize size, UIViewControllerTransitionCoordinator&) { viewWillTransitionToSize(size); }
    virtual void viewDidLayoutSubviews() {}
    // The application's interface orientation (the status bar's).
    UIInterfaceOrientation interfaceOrientation() const;
    bool wantsFullScreenLayout = false;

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
