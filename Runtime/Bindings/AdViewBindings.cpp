// Internal calls of TovraEngine.iOS.ADBannerView and ADInterstitialAd: the release of the shell's
// ad views. Only views the shell made and still holds are released; any other handle a script
// passes is logged and left alone rather than taken for an address. The finalisers call these on
// the runtime's finaliser thread, where main-thread views must not be touched: the main thread
// releases them at its next frame.
#include <cstdint>

#include "EngineShell/AdViewRegistry.h"
#include "Runtime/Threads/BackgroundWorkerPool.h"
#include "Runtime/Threads/MainThread.h"

namespace
{
template <AdViewKind Kind> void DestroyAdViewOnMainThread(void* handle)
{
    if (handle == nullptr) return;
    if (CurrentThreadIsMainThread())
    {
        DestroyAdView(Kind, reinterpret_cast<intptr_t>(handle));
        return;
    }
    GetBackgroundWorkerPool().AddMainThreadCallback(
        [](void* pending) { DestroyAdView(Kind, reinterpret_cast<intptr_t>(pending)); }, handle);
}
} // namespace

// internal call: TovraEngine.iOS.ADBannerView::Native_DestroyBanner
void ADBannerView_CUSTOM_Native_DestroyBanner(void* handle)
{
    DestroyAdViewOnMainThread<AdViewKind::Banner>(handle);
}

// internal call: TovraEngine.iOS.ADInterstitialAd::Native_DestroyInterstitial
void ADInterstitialAd_CUSTOM_Native_DestroyInterstitial(void* handle)
{
    DestroyAdViewOnMainThread<AdViewKind::Interstitial>(handle);
}
