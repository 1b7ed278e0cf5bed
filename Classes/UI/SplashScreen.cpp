#include "Classes/UI/SplashScreen.h"

#include <algorithm>
#include <cstdio>

#include "Classes/TovraAppController.h"
#include "Classes/UI/OrientationSupport.h"
#include "Kits/UIKit/NSBundle.h"
#include "Kits/UIKit/UIDevice.h"
#include "Platform/iOS/DeviceInfo.h"

namespace
{
std::unique_ptr<SplashScreenController> gSplashController;
SplashScreen* gSplash = nullptr;
uikit::UIWindow* gSplashWindow = nullptr;
std::unique_ptr<ActivityIndicator> gIndicator;

int CurrentIdiom()
{
    return uikit::UIDevice::currentDevice().userInterfaceIdiom() == uikit::UIUserInterfaceIdiomPad ? 1 : 0;
}

LaunchScreenTraits CurrentTraits()
{
    const uikit::UIScreen& screen = uikit::UIScreen::mainScreen();
    LaunchScreenTraits traits;
    traits.idiom = CurrentIdiom();
    traits.width = screen.bounds.size.width;
    traits.height = screen.bounds.size.height;
    traits.scale = screen.scale;
    traits.os70OrNewer = Shell().OSVersion70OrNewer;
    return traits;
}

int SplashRestingOrientation()
{
    return GetLaunchScreenFlags().LaunchScreenLandscapeOnly ? 3 : 1;
}
} // namespace

LaunchScreenFlags& GetLaunchScreenFlags()
{
    static LaunchScreenFlags flags;
    return flags;
}

std::string LaunchOrientationSuffix(const LaunchScreenFlags& f, int o)
{
    if (!f.SplashFollowsOrientation) return "";
    const bool portrait = f.SupportsPortrait || f.SupportsPortraitUpsideDown;
    const bool landscape = f.SupportsLandscapeRight || f.SupportsLandscapeLeft;
    if ((o == 1 || o == 2) && portrait) return "-Portrait";
    if ((o == 3 || o == 4) && landscape) return "-Landscape";
    return portrait ? "-Portrait" : "-Landscape";
}

std::string LaunchImageAssetName(const LaunchScreenTraits& t)
{
    if (t.idiom != 0) return "LaunchImage~iPad";
    auto is = [&t](double points) { return t.width == points || t.height == points; };
    if (is(568)) return "LaunchImage~568h";
    if (is(667)) return "LaunchImage~667h";
    if (is(736)) return "LaunchImage~736h";
    return "LaunchImage";
}

std::string LaunchImageFileName(const LaunchScreenTraits& t, const std::string& orientation)
{
    std::string version = t.os70OrNewer ? "-700" : "";
    char name[128];
    if (t.idiom != 0)
    {
        const char* scale = std::min(t.scale, 2.0) <= 1 ? "" : "@2x";
        std::snprintf(name, sizeof(name), "LaunchImage%s%s%s~ipad", version.c_str(), orientation.c_str(), scale);
        return name;
    }
    const double clamped = std::min(t.scale, 3.0);
    std::string scale = clamped <= 1 ? "" : clamped <= 2 ? "@2x" : "@3x";
    std::string size;
    auto is = [&t](double points) { return t.width == points || t.height == points; };
    if (is(568))
        size = "-568h";
    else if (is(667))
    {
        size = "-667h";
        version = "-800";
        if (t.scale > 2) scale = "@2x";
    }
    else if (is(736))
    {
        size = "-736h";
        version = "-800";
    }
    std::snprintf(name, sizeof(name), "LaunchImage%s%s%s%s", version.c_str(), orientation.c_str(), size.c_str(), scale.c_str());
    return name;
}

SplashScreen* SplashScreen::Instance()
{
    return gSplash;
}

void SplashScreen::updateOrientation(int orientation)
{
    const LaunchScreenFlags& flags = GetLaunchScreenFlags();
    const std::string suffix = LaunchOrientationSuffix(flags, orientation);
    const LaunchScreenTraits traits = CurrentTraits();
    const char* xibName = traits.idiom != 0 ? "LaunchScreen-iPad" : "LaunchScreen-iPhone";
    const std::string nib = uikit::NSBundle::mainBundle().pathForResource(xibName, "nib");
    if (!nib.empty() && flags.UsesLaunchScreenXib)
    {
        if (m_XibView == nullptr)
        {
            // The interface file's first top-level view.
            m_XibView = std::make_unique<uikit::UIView>(bounds());
            addSubview(m_XibView.get());
        }
        return;
    }
    std::shared_ptr<uikit::UIImage> image;
    if (traits.os70OrNewer) image = uikit::UIImage::imageNamed(LaunchImageAssetName(traits));
    if (image == nullptr)
        image = uikit::UIImage::imageWithContentsOfFile(
            uikit::NSBundle::mainBundle().pathForResource(LaunchImageFileName(traits, suffix), "png"));
    if (m_ImageView != nullptr)
        m_ImageView->image = image;
    else
    {
        m_ImageView = std::make_unique<uikit::UIImageView>(image);
        addSubview(m_ImageView.get());
    }
}

void SplashScreen::layoutSubviews()
{
    if (m_XibView != nullptr)
        m_XibView->frame = bounds();
    else if (m_ImageView != nullptr)
        m_ImageView->frame = bounds();
}

void SplashScreen::FreeSubviews()
{
    m_ImageView.reset();
    m_XibView.reset();
}

SplashScreenController* SplashScreenController::Instance()
{
    return gSplashController.get();
}

void SplashScreenController::installRotationHandlers()
{
    auto willRotate = [](TovraViewControllerBase&, const RotationCall& call) {
        if (GetLaunchScreenFlags().SplashFollowsOrientation && gSplash != nullptr)
            gSplash->updateOrientation(ClampOrientation(call.orientation));
    };
    auto didRotate = [](TovraViewControllerBase& controller, const RotationCall&) {
        if (!GetLaunchScreenFlags().SplashFollowsOrientation) OrientViewForOrientation(&controller, gSplash, SplashRestingOrientation());
    };
    auto transition = [](TovraViewControllerBase& controller, const RotationCall& call) {
        const int o = OrientationAfterTransform(ControllerOrientation(&controller), call.coordinator->targetTransform());
        if (GetLaunchScreenFlags().SplashFollowsOrientation && gSplash != nullptr) gSplash->updateOrientation(o);
        call.coordinator->animateAlongsideTransition(nullptr, [&controller] {
            if (!GetLaunchScreenFlags().SplashFollowsOrientation)
                OrientViewForOrientation(&controller, gSplash, SplashRestingOrientation());
        });
        controller.BaseTransition(call.size, *call.coordinator);
    };
    AddRotationHandlers(typeid(*this), willRotate, didRotate, transition);
}

uint32_t SplashScreenController::supportedInterfaceOrientations()
{
    const LaunchScreenFlags& f = GetLaunchScreenFlags();
    return (f.SupportsPortrait ? 2u : 0u) | (f.SupportsPortraitUpsideDown ? 4u : 0u) | (f.SupportsLandscapeRight ? 8u : 0u) |
           (f.SupportsLandscapeLeft ? 16u : 0u);
}

void SplashScreenController::create(uikit::UIWindow* window)
{
    EnsureRotationHandlers();
    LaunchScreenFlags& f = GetLaunchScreenFlags();
    f = LaunchScreenFlags();
    if (const auto* list = uikit::As<uikit::NSArray>(uikit::NSBundle::mainBundle().objectForInfoDictionaryKey("UISupportedInterfaceOrientations")))
        for (const uikit::id& item : list->Items())
            if (const auto* name = uikit::As<uikit::NSString>(item))
            {
                const std::string& n = name->UTF8String();
                f.SupportsPortrait |= n == "UIInterfaceOrientationPortrait";
                f.SupportsPortraitUpsideDown |= n == "UIInterfaceOrientationPortraitUpsideDown";
                f.SupportsLandscapeRight |= n == "UIInterfaceOrientationLandscapeRight";
                f.SupportsLandscapeLeft |= n == "UIInterfaceOrientationLandscapeLeft";
            }
    const int idiom = CurrentIdiom();
    const uikit::UIScreen& screen = uikit::UIScreen::mainScreen();
    f.SplashFollowsOrientation = idiom != 0 || screen.bounds.size.width == 736 || screen.bounds.size.height == 736;
    const char* storyboard = GetLaunchStoryboardName();
    f.UsesLaunchScreenXib = storyboard != nullptr && Shell().OSVersion80OrNewer &&
                            std::string(storyboard) == (idiom != 0 ? "LaunchScreen-iPad" : "LaunchScreen-iPhone");
    f.LaunchScreenLandscapeOnly = f.UsesLaunchScreenXib && !f.SupportsPortrait && !f.SupportsPortraitUpsideDown;

    auto splash = std::make_unique<SplashScreen>(screen.bounds);
    splash->contentScaleFactor = screen.scale;
    if (f.SplashFollowsOrientation)
    {
        splash->autoresizingMask = 18;
        splash->autoresizesSubviews = true;
    }
    else
    {
        if (f.SupportsPortrait || f.SupportsPortraitUpsideDown) f.SupportsLandscapeRight = f.SupportsLandscapeLeft = false;
        if (f.SupportsLandscapeRight && f.UsesLaunchScreenXib) f.SupportsLandscapeLeft = false;
    }
    gSplash = splash.get();
    gSplashWindow = window;
    setView(std::move(splash));
    wantsFullScreenLayout = true;
    window->addSubview(gSplash);
    window->setRootViewController(this);
    const int orientation = ControllerOrientation(this);
    gSplash->updateOrientation(orientation);
    OrientViewForOrientation(this, gSplash,
                             f.SplashFollowsOrientation ? orientation : f.LaunchScreenLandscapeOnly ? 3 : 1);
}

void ShowSplashScreen(uikit::UIWindow* window)
{
    HideSplashScreen();
    gSplashController = std::make_unique<SplashScreenController>();
    gSplashController->create(window);
}

void HideSplashScreen()
{
    // The window lets go of the controller before it goes.
    if (gSplashWindow != nullptr && gSplashController != nullptr && gSplashWindow->rootViewController() == gSplashController.get())
        gSplashWindow->setRootViewController(nullptr);
    gSplashWindow = nullptr;
    if (gSplash != nullptr)
    {
        gSplash->removeFromSuperview();
        gSplash->FreeSubviews();
    }
    gSplash = nullptr;
    gSplashController.reset();
}

void ActivityIndicator::show(uikit::UIView* parent)
{
    _parent = parent;
    if (parent != nullptr) parent->addSubview(this);
    m_Animating = true;
}

void ActivityIndicator::layoutSubviews()
{
    const uikit::CGSize size = _parent != nullptr ? _parent->bounds().size : uikit::CGSize{};
    frame.origin = uikit::CGPoint{size.width / 2 - frame.size.width / 2, size.height / 2 - frame.size.height / 2};
}

void ShowActivityIndicator(uikit::UIView* parent, int style)
{
    if (gIndicator != nullptr || style < 0) return;
    gIndicator = std::make_unique<ActivityIndicator>(style);
    gIndicator->contentScaleFactor = uikit::UIScreen::mainScreen().scale;
    gIndicator->show(parent);
}

void HideActivityIndicator()
{
    if (gIndicator == nullptr) return;
    gIndicator->stopAnimating();
    gIndicator->removeFromSuperview();
    gIndicator.reset();
}

ActivityIndicator* GetActivityIndicator()
{
    return gIndicator.get();
}
