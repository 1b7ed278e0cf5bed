#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Kits/AVFoundation/AVPlayer.h"
#include "Kits/UIKit/Views.h"

// The full-screen movie controllers: the media player controller (notifications on the default
// centre with the controller as object) and the player view controller, whose class lives in a
// framework loaded at run time.
namespace avf
{
extern const char* const MPMoviePlayerPlaybackDidFinishNotification;
extern const char* const MPMoviePlayerDidExitFullscreenNotification;
extern const char* const MPMovieSourceTypeAvailableNotification;
extern const char* const MPMovieMediaTypesAvailableNotification;
extern const char* const MPMovieNaturalSizeAvailableNotification;

enum MPMovieSourceType
{
    MPMovieSourceTypeUnknown = 0,
    MPMovieSourceTypeFile = 1,
    MPMovieSourceTypeStreaming = 2,
};
enum MPMovieMediaTypeMask
{
    MPMovieMediaTypeMaskNone = 0,
    MPMovieMediaTypeMaskVideo = 1,
    MPMovieMediaTypeMaskAudio = 2,
};
enum MPMovieScalingMode
{
    MPMovieScalingModeNone = 0,
    MPMovieScalingModeAspectFit = 1,
    MPMovieScalingModeAspectFill = 2,
    MPMovieScalingModeFill = 3,
};

class MPMoviePlayerController : public std::enable_shared_from_this<MPMoviePlayerController>
{
public:
    // Null when no asset can be made for the URL.
    static std::shared_ptr<MPMoviePlayerController> Make(const std::string& url);
    ~MPMoviePlayerController();
    uikit::UIView* view() { return &m_View; }
    uikit::UIView* backgroundView() { return &m_BackgroundView; }
    int32_t controlStyle = 0;
    int32_t scalingMode = MPMovieScalingModeAspectFit;
    // Plays as soon as the movie is ready.
    bool shouldAutoplay = true;
    // Opens the movie; the source type, media types and natural size are then announced.
    void prepareToPlay();
    void play();
    void pause();
    void stop();
    bool isPlaying() const { return m_Player && m_Player->rate() > 0; }
    MPMovieSourceType movieSourceType() const { return m_SourceType; }
    uint32_t movieMediaTypes() const { return m_MediaTypes; }
    uikit::CGSize naturalSize() const { return m_NaturalSize; }
    const AVPlayerRef& player() const { return m_Player; }

private:
    void ItemStatusChanged();
    AVURLAssetRef m_Asset;
    AVPlayerItemRef m_Item;
    AVPlayerRef m_Player;
    KVOToken m_StatusToken = 0;
    uint64_t m_EndObserver = 0;
    bool m_PlayWhenReady = false, m_Announced = false;
    MPMovieSourceType m_SourceType = MPMovieSourceTypeUnknown;
    uint32_t m_MediaTypes = MPMovieMediaTypeMaskNone;
    uikit::CGSize m_NaturalSize;
    uikit::UIView m_View, m_BackgroundView;
};
using MPMoviePlayerControllerRef = std::shared_ptr<MPMoviePlayerController>;

class AVPlayerViewController : public uikit::UIViewController
{
public:
    AVPlayerRef player;
    bool showsPlaybackControls = true;
    std::string videoGravity = AVLayerVideoGravityResizeAspect;
    uint32_t supportedInterfaceOrientations() override;
    // Replaces the class's orientation answer for every instance (null: the default again).
    static void SetSupportedInterfaceOrientationsOverride(std::function<uint32_t()> answer);
};

// Frameworks loaded at run time: the player view controller's framework is present unless a test
// takes it away. A class lookup answers null when its framework is not loaded.
bool LoadFrameworkBundle(const std::string& path);
void UnloadFrameworkBundle(const std::string& path);
bool IsFrameworkBundleLoaded(const std::string& path);
void SetFrameworkBundleAvailable(const std::string& path, bool available);
using PlayerViewControllerClass = std::unique_ptr<AVPlayerViewController> (*)();
PlayerViewControllerClass PlayerViewControllerClassNamed(const std::string& name);
} // namespace avf
