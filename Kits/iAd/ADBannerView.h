#pragma once
#include <string>

#include "Kits/UIKit/UILocalNotification.h"
#include "Kits/UIKit/Views.h"

// Banner ads. No ad network runs here: a test or the application's event file gives each outcome
// (an ad arrives, none does, the user taps the ad and comes back), and the banner tells its
// delegate as the platform's would. Main thread only.
namespace iad
{
class ADBannerView;

class ADBannerViewDelegate
{
public:
    virtual ~ADBannerViewDelegate() = default;
    virtual void bannerViewDidLoadAd(ADBannerView&) {}
    virtual void bannerViewDidFailToReceiveAd(ADBannerView&, const uikit::NSError&) {}
    // Whether the ad's action (it covers the application) may start; a refusal leaves the banner as it was.
    virtual bool bannerViewActionShouldBegin(ADBannerView&, bool /*willLeaveApplication*/) { return true; }
    virtual void bannerViewActionDidFinish(ADBannerView&) {}
};

class ADBannerView : public uikit::UIView
{
public:
    explicit ADBannerView(uikit::CGRect frame = {}) : uikit::UIView(frame) {}

    ADBannerViewDelegate* delegate = nullptr;
    bool bannerLoaded() const { return m_Loaded; }
    bool bannerViewActionInProgress() const { return m_ActionInProgress; }

    // Outcomes of the simulated network. An action needs a loaded ad and a finish a running action:
    // otherwise nothing happens and the answer is false.
    void ReceiveAd();
    void FailToReceiveAd(const std::string& description);
    bool BeginAction();
    bool FinishAction();

private:
    bool m_Loaded = false;
    bool m_ActionInProgress = false;
};
} // namespace iad
