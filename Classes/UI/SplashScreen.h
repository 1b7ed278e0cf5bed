#pragma once
#include <memory>
#include <string>

#include "Classes/UI/TovraViewController.h"
#include "Kits/UIKit/Views.h"

// The launch screen shown from launch to the first frame (an interface file or the launch image
// the system itself showed), kept oriented while the device turns, and the loading indicator.

struct LaunchScreenFlags
{
    bool SupportsPortrait = false;
    bool SupportsPortraitUpsideDown = false;
    bool SupportsLandscapeRight = false;
    bool SupportsLandscapeLeft = false;
    bool SplashFollowsOrientation = false;
    bool UsesLaunchScreenXib = false;
    bool LaunchScreenLandscapeOnly = false;
};
LaunchScreenFlags& GetLaunchScreenFlags();

// What the choice of launch image depends on.
struct LaunchScreenTraits
{
    int idiom = 0;           // 0 phone
    double width = 0;        // main screen bounds, points
    double height = 0;
    double scale = 1;
    bool os70OrNewer = true;
};
// "-Portrait", "-Landscape" or "" for an interface orientation.
std::string LaunchOrientationSuffix(const LaunchScreenFlags& flags, int orientation);
// The asset-catalogue name tried from OS 7 on, and the file name (without ".png") otherwise.
std::string LaunchImageAssetName(const LaunchScreenTraits& traits);
std::string LaunchImageFileName(const LaunchScreenTraits& traits, const std::string& orientationSuffix);

class SplashScreen : public uikit::UIImageView
{
public:
    explicit SplashScreen(uikit::CGRect frame) : uikit::UIImageView(nullptr, frame) {}
    static SplashScreen* Instance();
    void updateOrientation(int orientation);
    void layoutSubviews() override;
    void FreeSubviews();
    uikit::UIImageView* imageView() const { return m_ImageView.get(); }
    uikit::UIView* xibView() const { return m_XibView.get(); }

private:
    std::unique_ptr<uikit::UIImageView> m_ImageView;
    std::unique_ptr<uikit::UIView> m_XibView;
};

class SplashScreenController : public TovraViewControllerBase
{
public:
    static SplashScreenController* Instance();
    void create(uikit::UIWindow* window);
    uint32_t supportedInterfaceOrientations() override;

protected:
    void installRotationHandlers() override;
};

void ShowSplashScreen(uikit::UIWindow* window);
void HideSplashScreen();

class ActivityIndicator : public uikit::UIView
{
public:
    explicit ActivityIndicator(int style) : m_Style(style) {}
    void show(uikit::UIView* parent);
    void layoutSubviews() override;
    int style() const { return m_Style; }
    bool isAnimating() const { return m_Animating; }
    void stopAnimating() { m_Animating = false; }

private:
    uikit::UIView* _parent = nullptr;
    int m_Style;
    bool m_Animating = false;
};
void ShowActivityIndicator(uikit::UIView* parent, int style);
void HideActivityIndicator();
ActivityIndicator* GetActivityIndicator();
