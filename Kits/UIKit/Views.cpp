#include "Kits/UIKit/Views.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <sys/stat.h>

#include "Kits/UIKit/NSBundle.h"
#include "Kits/UIKit/UIApplication.h"
#include "Kits/UIKit/UIDevice.h"

namespace uikit
{
namespace
{
std::mutex gScreenLock;
std::vector<std::unique_ptr<UIScreen>> gExternalScreens;
} // namespace

CGAffineTransform CGAffineTransformMakeRotation(double angle)
{
    CGAffineTransform t;
    t.a = std::cos(angle);
    t.b = std::sin(angle);
    t.c = -t.b;
    t.d = t.a;
    return t;
}

CGAffineTransform CGAffineTransformConcat(const CGAffineTransform& t1, const CGAffineTransform& t2)
{
    CGAffineTransform r;
    r.a = t1.a * t2.a + t1.b * t2.c;
    r.b = t1.a * t2.b + t1.b * t2.d;
    r.c = t1.c * t2.a + t1.d * t2.c;
    r.d = t1.c * t2.b + t1.d * t2.d;
    r.tx = t1.tx * t2.a + t1.ty * t2.c + t2.tx;
    r.ty = t1.tx * t2.b + t1.ty * t2.d + t2.ty;
    return r;
}

CGAffineTransform CGAffineTransformInvert(const CGAffineTransform& t)
{
    const double det = t.a * t.d - t.b * t.c;
    if (det == 0) return t;
    CGAffineTransform r;
    r.a = t.d / det;
    r.b = -t.b / det;
    r.c = -t.c / det;
    r.d = t.a / det;
    r.tx = -(t.tx * r.a + t.ty * r.c);
    r.ty = -(t.tx * r.b + t.ty * r.d);
    return r;
}

std::shared_ptr<UIImage> UIImage::imageWithContentsOfFile(const std::string& path)
{
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    auto image = std::make_shared<UIImage>();
    image->path = path;
    return image;
}

std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name)
{
    return imageWithContentsOfFile(NSBundle::mainBundle().pathForResource(name, "png"));
}

std::shared_ptr<UIImage> UIImage::imageWithData(const std::vector<uint8_t>& data)
{
    // The signature, then the header chunk: its length (13), its type and the width and height.
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static const uint8_t kHeader[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    if (data.size() < 24 || !std::equal(kSignature, kSignature + 8, data.begin()) ||
        !std::equal(kHeader, kHeader + 8, data.begin() + 8))
        return nullptr;
    auto word = [&](size_t at) {
        return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
    };
    const uint32_t width = word(16), height = word(20);
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return nullptr;
    auto image = std::make_shared<UIImage>();
    image->size = {double(width), double(height)};
    image->data = data;
    return image;
}

std::vector<uint8_t> UIImagePNGRepresentation(const UIImage* image)
{
    return image != nullptr ? image->data : std::vector<uint8_t>();
}

UIInterfaceOrientation UIViewController::interfaceOrientation() const
{
    return UIApplication::sharedApplication().statusBarOrientation();
}

int CALayer::DrawableWidth() const
{
    return int(std::lround(bounds.size.width * contentsScale));
}

int CALayer::DrawableHeight() const
{
    return int(std::lround(bounds.size.height * contentsScale));
}

UIScreen& UIScreen::mainScreen()
{
    static UIScreen* screen = [] {
        auto* s = new UIScreen();
        DeviceProfile p = GetDeviceProfile();
        s->bounds = CGRectMake(0, 0, p.screenWidth, p.screenHeight);
        s->scale = p.screenScale;
        return s;
    }();
    return *screen;
}

std::vector<UIScreen*> UIScreen::screens()
{
    std::lock_guard<std::mutex> lock(gScreenLock);
    std::vector<UIScreen*> all{&mainScreen()};
    for (auto& s : gExternalScreens)
        all.push_back(s.get());
    return all;
}

UIScreen* UIScreen::Connect(double width, double height, double scale)
{
    std::lock_guard<std::mutex> lock(gScreenLock);
    auto screen = std::make_unique<UIScreen>();
    screen->bounds = CGRectMake(0, 0, width, height);
    screen->scale = scale;
    gExternalScreens.push_back(std::move(screen));
    return gExternalScreens.back().get();
}

void UIScreen::Disconnect(UIScreen* screen)
{
    std::lock_guard<std::mutex> lock(gScreenLock);
    gExternalScreens.erase(std::remove_if(gExternalScreens.begin(), gExternalScreens.end(),
                                          [screen](const auto& s) { return s.get() == screen; }),
                           gExternalScreens.end());
}

void UIScreen::ResetScreens()
{
    std::lock_guard<std::mutex> lock(gScreenLock);
    gExternalScreens.clear();
    DeviceProfile p = GetDeviceProfile();
    mainScreen().bounds = CGRectMake(0, 0, p.screenWidth, p.screenHeight);
    mainScreen().scale = p.screenScale;
}

namespace
{
bool gAnimationsEnabled = true;
}

void UIView::setAnimationsEnabled(bool enabled)
{
    gAnimationsEnabled = enabled;
}

bool UIView::areAnimationsEnabled()
{
    return gAnimationsEnabled;
}

UIView::UIView(CGRect frame_) : frame(frame_)
{
    layer->bounds = bounds();
}

namespace
{
UIView* gFirstResponder = nullptr;

CGPoint Offset(CGPoint p, CGPoint by, double sign)
{
    return CGPoint{p.x + sign * by.x, p.y + sign * by.y};
}
} // namespace

CGPoint UITouch::locationInView(const UIView* other) const
{
    CGPoint inWindow = view != nullptr ? view->convertPointToWindow(location) : location;
    return other != nullptr ? other->convertPointFromWindow(inWindow) : inWindow;
}

CGPoint UITouch::previousLocationInView(const UIView* other) const
{
    UITouch previous = *this;
    previous.location = previousLocation;
    return previous.locationInView(other);
}

CGPoint UITouch::preciseLocationInView(const UIView* other) const
{
    UITouch precise = *this;
    precise.location = preciseLocation;
    return precise.locationInView(other);
}

CGPoint UITouch::precisePreviousLocationInView(const UIView* other) const
{
    UITouch precise = *this;
    precise.location = precisePreviousLocation;
    return precise.locationInView(other);
}

CGPoint UIView::convertPointToWindow(CGPoint point) const
{
    for (const UIView* v = this; v->m_Superview != nullptr; v = v->m_Superview)
        point = Offset(point, v->frame.origin, 1);
    return point;
}

CGPoint UIView::convertPointFromWindow(CGPoint point) const
{
    for (const UIView* v = this; v->m_Superview != nullptr; v = v->m_Superview)
        point = Offset(point, v->frame.origin, -1);
    return point;
}

CGRect UIView::convertRectFromWindow(CGRect rect) const
{
    return CGRect{convertPointFromWindow(rect.origin), rect.size};
}

CGRect UIView::convertRectToWindow(CGRect rect) const
{
    return CGRect{convertPointToWindow(rect.origin), rect.size};
}

bool UIView::becomeFirstResponder()
{
    if (gFirstResponder == this)
        return true;
    if (!canBecomeFirstResponder())
        return false;
    // The new responder is in place before the old one hears it lost the place, so that what
    // follows the old one (the system keyboard) sees the hand-over rather than an end.
    UIView* previous = gFirstResponder;
    gFirstResponder = this;
    if (previous != nullptr)
        previous->didResignFirstResponder();
    didBecomeFirstResponder();
    return true;
}

bool UIView::resignFirstResponder()
{
    if (gFirstResponder != this)
        return true;
    gFirstResponder = nullptr;
    didResignFirstResponder();
    return true;
}

bool UIView::isFirstResponder() const
{
    return gFirstResponder == this;
}

UIView* UIView::FirstResponder()
{
    return gFirstResponder;
}

UIView::~UIView()
{
    if (gFirstResponder == this)
        gFirstResponder = nullptr;
    removeFromSuperview();
    for (UIView* child : m_Subviews)
        child->m_Superview = nullptr;
}

void UIView::addSubview(UIView* view)
{
    if (view == nullptr || view == this)
        return;
    view->removeFromSuperview();
    view->m_Superview = this;
    m_Subviews.push_back(view);
    setNeedsLayout();
}

void UIView::removeFromSuperview()
{
    if (m_Superview == nullptr)
        return;
    auto& siblings = m_Superview->m_Subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Superview = nullptr;
}

void UIView::layoutIfNeeded()
{
    layer->bounds = bounds();
    layer->contentsScale = contentScaleFactor;
    if (m_NeedsLayout)
    {
        m_NeedsLayout = false;
        layoutSubviews();
    }
    for (UIView* child : m_Subviews)
        child->layoutIfNeeded();
}

UIView* UIViewController::view()
{
    if (m_View == nullptr)
        loadView();
    return m_View.get();
}

UIViewController::~UIViewController()
{
    if (m_Presented)
        m_Presented->m_Presenting = nullptr;
    if (m_Presenting)
        m_Presenting->m_Presented = nullptr;
}

void UIViewController::presentViewController(UIViewController* controller, bool)
{
    if (!controller || controller == this || m_Presented || controller->m_Presenting)
        return;
    controller->m_BeingPresented = true;
    m_Presented = controller;
    controller->m_Presenting = this;
    controller->viewWillAppear();
    controller->m_BeingPresented = false;
    controller->viewDidAppear();
}

void UIViewController::dismissViewControllerAnimated(bool)
{
    UIViewController* presented = m_Presented;
    if (!presented)
    {
        if (m_Presenting)
            m_Presenting->dismissViewControllerAnimated(false);
        return;
    }
    if (presented->m_BeingDismissed)
        return;
    presented->m_BeingDismissed = true;
    presented->viewWillDisappear();
    if (UIViewControllerTransitioningDelegate* delegate = presented->transitioningDelegate)
        delegate->animationControllerForDismissedController(presented);
    // The delegate may have let the controller go; look it up again.
    if (m_Presented == presented)
    {
        m_Presented = nullptr;
        presented->m_Presenting = nullptr;
        presented->m_BeingDismissed = false;
        presented->viewDidDisappear();
    }
}

UIWindow::~UIWindow()
{
    if (UIApplication::sharedApplication().keyWindow() == this)
        UIApplication::sharedApplication().SetKeyWindow(nullptr);
}

void UIWindow::setRootViewController(UIViewController* controller)
{
    if (controller == m_Root)
        return;
    UIViewController* previous = m_Root;
    if (previous != nullptr)
        previous->viewWillDisappear();
    if (previous != nullptr && previous->isViewLoaded())
        previous->view()->removeFromSuperview();
    m_Root = controller;
    if (controller != nullptr)
    {
        // The interface turns to an orientation the new root supports.
        UIApplication& application = UIApplication::sharedApplication();
        const uint32_t supported = controller->supportedInterfaceOrientations();
        if ((supported & OrientationMask(application.statusBarOrientation())) == 0)
            for (int o = 1; o <= 4; ++o)
                if ((supported & OrientationMask(UIInterfaceOrientation(o))) != 0)
                {
                    // Between portrait and landscape the window turns with the interface.
                    if ((o >= 3) != (application.statusBarOrientation() >= 3))
                        std::swap(frame.size.width, frame.size.height);
                    application.SetStatusBarOrientation(UIInterfaceOrientation(o));
                    break;
                }
        controller->viewWillAppear();
        UIView* view = controller->view();
        view->frame = bounds();
        addSubview(view);
    }
    if (previous != nullptr)
        previous->viewDidDisappear();
    if (controller != nullptr)
        controller->viewDidAppear();
}

void UIWindow::makeKeyAndVisible()
{
    UIApplication::sharedApplication().SetKeyWindow(this);
    layoutIfNeeded();
}

bool UIWindow::isKeyWindow() const
{
    return UIApplication::sharedApplication().keyWindow() == this;
}
} // namespace uikit
