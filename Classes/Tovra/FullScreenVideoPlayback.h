#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Classes/Tovra/MoviePlaybackHost.h"
#include "Classes/Tovra/VideoPlayer.h"
#include "Classes/UI/TovraView.h"
#include "Kits/AVFoundation/MediaPlayer.h"
#include "Kits/UIKit/NSNotificationCenter.h"
#include "Kits/UIKit/Views.h"

// Full-screen movies over the game view; the engine is paused while one plays. The caller makes
// a playback and records it as the current one of its class (which keeps it alive); `finish`
// resumes the engine and clears the current playback.

// Covers the root view; a touch that ends calls the callback.
class CancelOnTouchView : public uikit::UIView
{
public:
    explicit CancelOnTouchView(std::function<void()> onTouch);
    void touchesBegan(const std::vector<uikit::UITouch>&) override {}
    void touchesMoved(const std::vector<uikit::UITouch>&) override {}
    void touchesEnded(const std::vector<uikit::UITouch>&) override;
    void touchesCancelled(const std::vector<uikit::UITouch>&) override {}
    // Sent by the main view's layout: this view and its subviews take the root view's bounds.
    void onTovraUpdateViewLayout();

private:
    std::function<void()> m_OnTouch;
};

// On the media player controller.
class MPVideoPlayback : public std::enable_shared_from_this<MPVideoPlayback>
{
public:
    // Pauses the engine; the movie starts on the next turn of the main run loop.
    static std::shared_ptr<MPVideoPlayback> initAndPlay(const std::string& url, uikit::UIColor bgColor,
                                                        int32_t controlMode, int32_t scalingMode, bool cancelOnTouch);
    ~MPVideoPlayback();
    static std::shared_ptr<MPVideoPlayback> Current();
    static void SetCurrent(std::shared_ptr<MPVideoPlayback> playback);

    void actuallyStartTheMovie(const std::string& url);
    void finish();

    void moviePlayBackDidFinish(const uikit::NSNotification& notification);
    void moviePlayBackSourceTypeAvailable(const uikit::NSNotification& notification);
    void moviePlayBackMediaTypesAvailable(const uikit::NSNotification& notification);
    void moviePlayBackNaturalSizeAvailable(const uikit::NSNotification& notification);
    void audioRouteChanged(const uikit::NSNotification& notification);
    void viewDidLayoutSubviews();

    avf::MPMoviePlayerControllerRef moviePlayer;
    std::unique_ptr<CancelOnTouchView> cancelOnTouchView;
    uikit::UIColor bgColor;
    int32_t controlMode = 0;
    int32_t scalingMode = avf::MPMovieScalingModeAspectFit;
    bool cancelOnTouch = false;

private:
    MPVideoPlayback() = default;
    void FinishNow();
    std::recursive_mutex m_FinishLock;
    std::vector<uikit::ObserverToken> m_Observers;
    // Registered with the main view controller while the movie plays.
    TovraViewControllerListener m_LayoutListener;
};

// On the player view controller of the framework loaded at run time, driven by a VideoPlayer.
class AVKitVideoPlayback : public VideoPlayerDelegate,
                           public uikit::UIViewControllerTransitioningDelegate,
                           public std::enable_shared_from_this<AVKitVideoPlayback>
{
public:
    static void InitClass();
    static bool IsSupported();

    static std::shared_ptr<AVKitVideoPlayback> initAndPlay(const std::string& url, uikit::UIColor bgColor,
                                                           bool showControls, const std::string& videoGravity,
                                                           bool cancelOnTouch);
    ~AVKitVideoPlayback() override;
    static std::shared_ptr<AVKitVideoPlayback> Current();
    static void SetCurrent(std::shared_ptr<AVKitVideoPlayback> playback);

    void actuallyStartTheMovie(const std::string& url);
    void finish();
    // A recognizer state: 3 is ended.
    void handleTap(int recognizerState);

    void onPlayerReady() override;
    void onPlayerDidFinishPlayingVideo() override;
    void onPlayerError(const avf::NSErrorRef& error) override;
    void* animationControllerForDismissedController(uikit::UIViewController* dismissed) override;

    std::unique_ptr<avf::AVPlayerViewController> videoViewController;
    std::shared_ptr<VideoPlayer> videoPlayer;
    std::unique_ptr<CancelOnTouchView> cancelOnTouchView;
    uikit::UIColor bgColor;
    std::string videoGravity;
    bool showControls = false;
    bool cancelOnTouch = false;

private:
    AVKitVideoPlayback() = default;
    void FinishNow();
    std::recursive_mutex m_FinishLock;
};
