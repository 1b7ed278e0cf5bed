#include "Kits/iAd/ADBannerView.h"

namespace iad
{
void ADBannerView::ReceiveAd()
{
    m_Loaded = true;
    if (delegate != nullptr) delegate->bannerViewDidLoadAd(*this);
}

void ADBannerView::FailToReceiveAd(const std::string& description)
{
    // The ad shown so far goes; a running action keeps going.
    m_Loaded = false;
    if (delegate != nullptr) delegate->bannerViewDidFailToReceiveAd(*this, uikit::NSError(description));
}

bool ADBannerView::BeginAction()
{
    if (!m_Loaded || m_ActionInProgress) return false;
    if (delegate != nullptr && !delegate->bannerViewActionShouldBegin(*this, false)) return false;
    m_ActionInProgress = true;
    return true;
}

bool ADBannerView::FinishAction()
{
    if (!m_ActionInProgress) return false;
    m_ActionInProgress = false;
    if (delegate != nullptr) delegate->bannerViewActionDidFinish(*this);
    return true;
}
} // namespace iad
