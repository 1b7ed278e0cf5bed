#include "Classes/Tovra/FullScreenVideoPlayback.h"

#include <utility>

#include "Kits/UIKit/RunLoop.h"

namespace
{
constexpr int kGestureRecognizerStateEnded = 3;
const char* const kAVKitBundlePath = "/System/Library/Frameworks/AVKit.framework";

std::shared_ptr<MPVideoPlayback> gCurrentMPPlayback;
std::shared_ptr<AVKitVideoPlayback> gCurrentAVKitPlayback;

bool gAVKitClassInitialised = false;
avf::PlayerViewControllerClass gAVKitPlayerViewControllerClass = nullptr;

uikit::CGRect RootBounds()
{
    uikit::UIView* root = MovieRootView();
    return root ? root->bounds() : uikit::CGRect{};
}

// Views and controllers let go while one of their own calls may be on the stack (a touch that
// finishes the movie) are released on the next turn of the main run loop.
template <typename T>
void ReleaseLater(std::unique_ptr<T> object)
{
    if (!object)
        return;
    std::shared_ptr<T> held(std::move(object));
    uikit::NSRunLoop::mainRunLoop().DispatchAsync([held] {});
}

void ResumeEngineIfPaused()
{
    if (MovieIsEnginePaused())
        MovieSetEnginePaused(false);
}
} // namespace

// ---------------------------------------------------------------------------------------------

CancelOnTouchView::CancelOnTouchView(std::function<void()> onTouch)
    : uikit::UIView(RootBounds()), m_OnTouch(std::move(onTouch))
{
    backgroundColor = uikit::UIColor::clearColor();
}

void CancelOnTouchView::touchesEnded(const std::vector<uikit::UITouch>&)
{
    if (m_OnTouch)
        m_OnTouch();
}

void CancelOnTouchView::onTovraUpdateViewLayout()
{
    const uikit::CGRect bounds = RootBounds();
    frame = bounds;
    for (uikit::UIView* view : subviews())
        view->frame = bounds;
}

// ---------------------------------------------------------------------------------------------

std::shared_ptr<MPVideoPlayback> MPVideoPlayback::initAndPlay(const std::string& url, uikit::UIColor bgColor,
                                                              int32_t controlMode, int32_t scalingMode,
                                                              bool cancelOnTouch)
{
    std::shared_ptr<MPVideoPlayback> playback(new MPVideoPlayback());
    MovieSetEnginePaused(true);
    playback->bgColor = bgColor;
    playback->controlMode = controlMode;
    playback->scalingMode = scalingMode;
    playback->cancelOnTouch = cancelOnTouch;
    std::weak_ptr<MPVideoPlayback> weak = playback;
    playback->m_LayoutListener.viewDidLayoutSubviews = [weak](const uikit::NSNotification&)
    {
        if (auto self = weak.lock()) self->viewDidLayoutSubviews();
    };
    MovieRegisterViewControllerListener(&playback->m_LayoutListener);
    uikit::PerformAfterDelay(0, [weak, url] {
        if (auto self = weak.lock())
            self->actuallyStartTheMovie(url);
    });
    return playback;
}

MPVideoPlayback::~MPVideoPlayback()
{
    FinishNow();
}

std::shared_ptr<MPVideoPlayback> MPVideoPlayback::Current()
{
    return gCurrentMPPlayback;
}

void MPVideoPlayback::SetCurrent(std::shared_ptr<MPVideoPlayback> playback)
{
    gCurrentMPPlayback = std::move(playback);
}

void MPVideoPlayback::actuallyStartTheMovie(const std::string& url)
{
    moviePlayer = avf::MPMoviePlayerController::Make(url);
    if (!moviePlayer)
        return;
    moviePlayer->backgroundView()->backgroundColor = bgColor;
    moviePlayer->prepareToPlay();
    moviePlayer->controlStyle = controlMode;
    moviePlayer->scalingMode = scalingMode;

    auto& center = uikit::NSNotificationCenter::defaultCenter();
    std::weak_ptr<MPVideoPlayback> weak = weak_from_this();
    const void* controller = moviePlayer.get();
    auto observe = [&](const char* name, void (MPVideoPlayback::*handler)(const uikit::NSNotification&),
                       bool anySender) {
        m_Observers.push_back(center.addObserver(name, [weak, controller, handler, anySender](const uikit::NSNotification& n) {
            if (!anySender && n.object != controller)
                return;
            if (auto self = weak.lock())
                ((*self).*handler)(n);
        }));
    };
    observe(avf::MPMoviePlayerPlaybackDidFinishNotification, &MPVideoPlayback::moviePlayBackDidFinish, false);
    observe(avf::MPMoviePlayerDidExitFullscreenNotification, &MPVideoPlayback::moviePlayBackDidFinish, false);
    observe(avf::MPMovieSourceTypeAvailableNotification, &MPVideoPlayback::moviePlayBackSourceTypeAvailable, false);
    observe(avf::MPMovieMediaTypesAvailableNotification, &MPVideoPlayback::moviePlayBackMediaTypesAvailable, false);
    observe(avf::MPMovieNaturalSizeAvailableNotification, &MPVideoPlayback::moviePlayBackNaturalSizeAvailable, false);
    observe(avf::AVAudioSessionRouteChangeNotification, &MPVideoPlayback::audioRouteChanged, true);

    uikit::UIView* root = MovieRootView();
    moviePlayer->view()->frame = RootBounds();
    if (cancelOnTouch)
    {
        cancelOnTouchView = std::make_unique<CancelOnTouchView>([] {
            if (auto current = MPVideoPlayback::Current())
                current->finish();
        });
        cancelOnTouchView->addSubview(moviePlayer->view());
        if (root)
            root->addSubview(cancelOnTouchView.get());
    }
    else if (root)
        root->addSubview(moviePlayer->view());
}

void MPVideoPlayback::moviePlayBackDidFinish(const uikit::NSNotification&)
{
    finish();
}

void MPVideoPlayback::moviePlayBackSourceTypeAvailable(const uikit::NSNotification&)
{
    if (moviePlayer && moviePlayer->movieSourceType() == avf::MPMovieSourceTypeUnknown)
        finish();
}

void MPVideoPlayback::moviePlayBackMediaTypesAvailable(const uikit::NSNotification&)
{
    if (moviePlayer && moviePlayer->movieMediaTypes() == avf::MPMovieMediaTypeMaskNone)
        finish();
}

void MPVideoPlayback::moviePlayBackNaturalSizeAvailable(const uikit::NSNotification&)
{
    if (!moviePlayer || scalingMode != avf::MPMovieScalingModeAspectFit)
        return;
    if (VideoPlayer::CheckScalingModeAspectFill(moviePlayer->naturalSize(), RootBounds().size))
    {
        scalingMode = avf::MPMovieScalingModeAspectFill;
        moviePlayer->scalingMode = scalingMode;
    }
}

void MPVideoPlayback::audioRouteChanged(const uikit::NSNotification&)
{
    // Unplugged headphones pause the movie; it goes on instead.
    if (moviePlayer)
        moviePlayer->play();
}

void MPVideoPlayback::viewDidLayoutSubviews()
{
    if (moviePlayer)
        moviePlayer->view()->frame = RootBounds();
}

void MPVideoPlayback::finish()
{
    // Keeps this playback while finishing clears the current one.
    std::shared_ptr<MPVideoPlayback> keep = shared_from_this();
    FinishNow();
}

void MPVideoPlayback::FinishNow()
{
    std::shared_ptr<MPVideoPlayback> wasCurrent;
    std::lock_guard<std::recursive_mutex> lock(m_FinishLock);
    auto& center = uikit::NSNotificationCenter::defaultCenter();
    for (uikit::ObserverToken token : m_Observers)
        center.removeObserver(token);
    m_Observers.clear();
    if (moviePlayer)
        moviePlayer->view()->removeFromSuperview();
    if (cancelOnTouchView)
        cancelOnTouchView->removeFromSuperview();
    ReleaseLater(std::move(cancelOnTouchView));
    if (moviePlayer)
    {
        moviePlayer->pause();
        moviePlayer->stop();
        moviePlayer = nullptr;
    }
    if (gCurrentMPPlayback.get() == this)
        wasCurrent = std::exchange(gCurrentMPPlayback, nullptr);
    MovieUnregisterViewControllerListener(&m_LayoutListener);
    ResumeEngineIfPaused();
    if (wasCurrent)
        uikit::NSRunLoop::mainRunLoop().DispatchAsync([wasCurrent] {});
}

// ---------------------------------------------------------------------------------------------

void AVKitVideoPlayback::InitClass()
{
    if (gAVKitClassInitialised)
        return;
    gAVKitClassInitialised = true;
    if (avf::LoadFrameworkBundle(kAVKitBundlePath))
        gAVKitPlayerViewControllerClass = avf::PlayerViewControllerClassNamed("AVPlayerViewController");
    if (gAVKitPlayerViewControllerClass)
        avf::AVPlayerViewController::SetSupportedInterfaceOrientationsOverride(
            [] { return MovieRootSupportedInterfaceOrientations(); });
    else
        avf::UnloadFrameworkBundle(kAVKitBundlePath);
}

bool AVKitVideoPlayback::IsSupported()
{
    InitClass();
    return gAVKitPlayerViewControllerClass != nullptr;
}

std::shared_ptr<AVKitVideoPlayback> AVKitVideoPlayback::initAndPlay(const std::string& url, uikit::UIColor bgColor,
                                                                    bool showControls, const std::string& videoGravity,
                                                                    bool cancelOnTouch)
{
    std::shared_ptr<AVKitVideoPlayback> playback(new AVKitVideoPlayback());
    MovieSetEnginePaused(true);
    playback->bgColor = bgColor;
    playback->showControls = showControls;
    playback->videoGravity = videoGravity;
    playback->cancelOnTouch = cancelOnTouch;
    std::weak_ptr<AVKitVideoPlayback> weak = playback;
    uikit::PerformAfterDelay(0, [weak, url] {
        if (auto self = weak.lock())
            self->actuallyStartTheMovie(url);
    });
    return playback;
}

AVKitVideoPlayback::~AVKitVideoPlayback()
{
    FinishNow();
}

std::shared_ptr<AVKitVideoPlayback> AVKitVideoPlayback::Current()
{
    return gCurrentAVKitPlayback;
}

void AVKitVideoPlayback::SetCurrent(std::shared_ptr<AVKitVideoPlayback> playback)
{
    gCurrentAVKitPlayback = std::move(playback);
}

void AVKitVideoPlayback::actuallyStartTheMovie(const std::string& url)
{
    InitClass();
    if (!gAVKitPlayerViewControllerClass)
    {
        finish();
        return;
    }
    videoViewController = gAVKitPlayerViewControllerClass();
    videoViewController->showsPlaybackControls = showControls;
    videoViewController->view()->backgroundColor = bgColor;
    videoViewController->videoGravity = videoGravity;
    videoViewController->transitioningDelegate = this;
    if (cancelOnTouch)
    {
        cancelOnTouchView = std::make_unique<CancelOnTouchView>([] {
            if (auto current = AVKitVideoPlayback::Current())
                current->finish();
        });
        videoViewController->view()->addSubview(cancelOnTouchView.get());
    }
    videoPlayer = std::make_shared<VideoPlayer>();
    videoPlayer->delegate = this;
    // A URL no asset can be made from would leave the engine paused with nothing to finish it.
    if (!videoPlayer->loadVideo(url))
        onPlayerError(nullptr);
}

void AVKitVideoPlayback::onPlayerReady()
{
    if (!videoViewController || !videoPlayer)
        return;
    videoViewController->player = videoPlayer->player();
    if (videoGravity == avf::AVLayerVideoGravityResizeAspect &&
        VideoPlayer::CheckScalingModeAspectFill(videoPlayer->videoSize(), RootBounds().size))
    {
        videoGravity = avf::AVLayerVideoGravityResizeAspectFill;
        videoViewController->videoGravity = videoGravity;
    }
    videoPlayer->playVideoPlayer();
    uikit::UIViewController* top = MovieTopMostController();
    if (top && top != videoViewController.get() && !videoViewController->isBeingPresented())
        top->presentViewController(videoViewController.get(), false);
}

void AVKitVideoPlayback::onPlayerDidFinishPlayingVideo()
{
    finish();
}

void AVKitVideoPlayback::onPlayerError(const avf::NSErrorRef&)
{
    finish();
}

void* AVKitVideoPlayback::animationControllerForDismissedController(uikit::UIViewController* dismissed)
{
    if (dismissed && dismissed == videoViewController.get())
        finish();
    return nullptr;
}

void AVKitVideoPlayback::handleTap(int recognizerState)
{
    if (cancelOnTouch && recognizerState == kGestureRecognizerStateEnded)
        finish();
}

void AVKitVideoPlayback::finish()
{
    std::shared_ptr<AVKitVideoPlayback> keep = shared_from_this();
    FinishNow();
}

void AVKitVideoPlayback::FinishNow()
{
    std::shared_ptr<AVKitVideoPlayback> wasCurrent;
    std::lock_guard<std::recursive_mutex> lock(m_FinishLock);
    if (videoViewController && MovieTopMostController() == videoViewController.get() &&
        !videoViewController->isBeingDismissed())
        videoViewController->dismissViewControllerAnimated(false);
    if (cancelOnTouchView)
        cancelOnTouchView->removeFromSuperview();
    if (videoPlayer)
        videoPlayer->unloadPlayer();
    ReleaseLater(std::move(cancelOnTouchView));
    if (videoPlayer)
    {
        videoPlayer->delegate = nullptr;
        std::shared_ptr<VideoPlayer> held = std::move(videoPlayer);
        uikit::NSRunLoop::mainRunLoop().DispatchAsync([held] {});
    }
    if (videoViewController)
    {
        // A controller still on screen (being dismissed) goes with its presenter's bookkeeping.
        videoViewController->transitioningDelegate = nullptr;
        if (videoViewController->presentingViewController() && !videoViewController->isBeingDismissed())
            videoViewController->presentingViewController()->dismissViewControllerAnimated(false);
        ReleaseLater(std::move(videoViewController));
    }
    if (gCurrentAVKitPlayback.get() == this)
        wasCurrent = std::exchange(gCurrentAVKitPlayback, nullptr);
    ResumeEngineIfPaused();
    if (wasCurrent)
        uikit::NSRunLoop::mainRunLoop().DispatchAsync([wasCurrent] {});
}
