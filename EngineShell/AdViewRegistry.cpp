#include "EngineShell/AdViewRegistry.h"

#include <cstddef>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"

namespace
{
struct LiveAdView
{
    AdViewKind kind;
    void* handle;
    void (*release)(void* handle);
};

// Plain storage without a destructor: the shell's shut-down runs from an exit handler, after the
// static objects made since start-up are gone. The shell keeps one view of each kind at a time.
constexpr size_t kMaxLiveAdViews = 8;
LiveAdView gLiveAdViews[kMaxLiveAdViews];
size_t gLiveAdViewCount = 0;

LiveAdView* FindAdView(AdViewKind kind, const void* handle)
{
    for (size_t i = 0; i < gLiveAdViewCount; ++i)
        if (gLiveAdViews[i].kind == kind && gLiveAdViews[i].handle == handle) return &gLiveAdViews[i];
    return nullptr;
}
} // namespace

void RegisterAdView(AdViewKind kind, void* handle, void (*release)(void* handle))
{
    if (handle == nullptr || release == nullptr || FindAdView(kind, handle) != nullptr) return;
    if (gLiveAdViewCount == kMaxLiveAdViews)
    {
        ErrorString("Too many ad views: the new one cannot be released by scripts");
        return;
    }
    gLiveAdViews[gLiveAdViewCount++] = {kind, handle, release};
}

void UnregisterAdView(AdViewKind kind, void* handle)
{
    LiveAdView* found = FindAdView(kind, handle);
    if (found == nullptr) return;
    *found = gLiveAdViews[--gLiveAdViewCount];
}

bool IsLiveAdView(AdViewKind kind, const void* handle)
{
    return FindAdView(kind, handle) != nullptr;
}

void DestroyAdView(AdViewKind kind, intptr_t handle)
{
    if (handle == 0) return;
    const LiveAdView* found = FindAdView(kind, reinterpret_cast<const void*>(handle));
    if (found == nullptr)
    {
        ErrorString(FormatString("%s: the handle 0x%llx is no ad view of this application; nothing is released",
                                 kind == AdViewKind::Banner ? "ADBannerView" : "ADInterstitialAd",
                                 static_cast<unsigned long long>(handle)));
        return;
    }
    const LiveAdView view = *found;
    view.release(view.handle);
    // The release unregisters the view; a release that does not leaves it no longer the shell's.
    UnregisterAdView(kind, view.handle);
}

void ReleaseAllAdViews()
{
    while (gLiveAdViewCount > 0)
    {
        const LiveAdView view = gLiveAdViews[gLiveAdViewCount - 1];
        view.release(view.handle);
        UnregisterAdView(view.kind, view.handle);
    }
}
