#include "Kits/iAd/ADInterstitialAd.h"

namespace iad
{
void ADInterstitialAd::ReceiveAd()
{
    m_Loaded = true;
    if (delegate != nullptr) delegate->interstitialAdDidLoad(*this);
}

void ADInterstitialAd::FailToReceiveAd(const std::string& description)
{
    m_Loaded = false;
    if (delegate != nullptr) delegate->interstitialAdDidFail(*this, uikit::NSError(description));
}

bool ADInterstitialAd::Unload()
{
    if (!m_Loaded) return false;
    m_Loaded = false;
    if (delegate != nullptr) delegate->interstitialAdDidUnload(*this);
    return true;
}

bool ADInterstitialAd::BeginAction()
{
    if (!m_Loaded || m_ActionInProgress) return false;
    if (delegate != nullptr && !delegate->interstitialAdActionShouldBegin(*this, false)) return false;
    m_ActionInProgress = true;
    return true;
}

bool ADInterstitialAd::FinishAction()
{
    if (!m_ActionInProgress) return false;
    m_ActionInProgress = false;
    // A shown ad is used up.
    m_Loaded = false;
    if (delegate != nullptr) delegate->interstitialAdActionDidFinish(*this);
    return true;
}
} // namespace iad
