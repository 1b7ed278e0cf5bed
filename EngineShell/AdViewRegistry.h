#pragma once
#include <cstdint>

// The shell's live ad views by handle (the address scripts hold in ADBannerView.bannerHandle and
// ADInterstitialAd.interstitialHandle), each with the function that releases it. The destroy calls
// of scripts release only views found here. Main thread.
enum class AdViewKind
{
    Banner,
    Interstitial,
};

// The view's release must unregister it.
void RegisterAdView(AdViewKind kind, void* handle, void (*release)(void* handle));
void UnregisterAdView(AdViewKind kind, void* handle);
bool IsLiveAdView(AdViewKind kind, const void* handle);

// Releases a view of the kind the shell made. Zero does nothing; another handle (of no view, or of
// a view already released) is logged and left alone.
void DestroyAdView(AdViewKind kind, intptr_t handle);
// Releases every view still registered (the shell's shut-down).
void ReleaseAllAdViews();
