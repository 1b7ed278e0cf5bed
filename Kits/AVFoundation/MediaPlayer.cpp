#include "Kits/AVFoundation/MediaPlayer.h"

#include <mutex>
#include <set>

#include "Kits/UIKit/NSNotificationCenter.h"

namespace avf
{
const char* const MPMoviePlayerPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
const char* const MPMoviePlayerDidExitFullscreenNotification = "MPMoviePlayerDidExitFullscreenNotification";
const char* const MPMovieSourceTypeAvailableNotification = "MPMovieSourceTypeAvailableNotification";
const char* const MPMovieMediaTypesAvailableNotification = "MPMovieMediaTypesAvailableNotification";
const char* const MPMovieNaturalSizeAvailableNotification = "MPMovieNaturalSizeAvailableNotification";

namespace
{
const char* const kAVKitBundle = "/System/Library/Frameworks/AVKit.framework";

struct Frameworks
{
    std::mutex lock;
    std::set<std::string> unavailable, loaded;
    std::function<uint32_t()> orientations;
};
Frameworks& TheFrameworks()
{
    static Frameworks frameworks;
    return frameworks;
}
} // namespace

std::shared_ptr<MPMoviePlayerController> MPMoviePlayerController::Make(const std::string& url)
{
    AVURLAssetRef asset = AVURLAsset::URLAssetWithURL(url);
    if (!asset)
        return nullptr;
    auto controller = std::make_shared<MPMoviePlayerController>();
    controller->m_Asset = std::move(asset);
    return controller;
}

MPMoviePlayerController::~MPMoviePlayerController()
{
    if (m_Item && m_StatusToken)
        m_Item->removeStatusObserver(m_StatusToken);
    if (m_EndObserver)
        uikit::NSNotificationCenter::defaultCenter().removeObserver(m_EndObserver);
}

void MPMoviePlayerController::prepareToPlay()
{
    if (m_Item)
        return;
    m_Item = AVPlayerItem::playerItemWithAsset(m_Asset);
    m_Player = AVPlayer::playerWithPlayerItem(m_Item);
    std::weak_ptr<MPMoviePlayerController> weak = weak_from_this();
    m_StatusToken = m_Item->addStatusObserver([weak] {
        if (auto self = weak.lock())
            self->ItemStatusChanged();
    }, false);
    const void* item = m_Item.get();
    m_EndObserver = uikit::NSNotificationCenter::defaultCenter().addObserver(
        AVPlayerItemDidPlayToEndTimeNotification, [weak, item](const uikit::NSNotification& n) {
            auto self = weak.lock();
            if (self && n.object == item)
                uikit::NSNotificationCenter::defaultCenter().postNotificationName(
                    MPMoviePlayerPlaybackDidFinishNotification, self.get());
        });
}

void MPMoviePlayerController::ItemStatusChanged()
{
    if (m_Announced || m_Item->status() == AVPlayerItemStatusUnknown)
        return;
    m_Announced = true;
    auto keep = shared_from_this();
    auto& center = uikit::NSNotificationCenter::defaultCenter();
    if (m_Item->status() == AVPlayerItemStatusReadyToPlay)
    {
        m_SourceType = m_Asset->URL().isFileURL() ? MPMovieSourceTypeFile : MPMovieSourceTypeStreaming;
        for (const AVAssetTrack& track : m_Asset->tracksWithMediaType(AVMediaTypeVideo))
        {
            m_MediaTypes |= MPMovieMediaTypeMaskVideo;
            m_NaturalSize = track.naturalSize;
        }
        if (!m_Asset->tracksWithMediaType(AVMediaTypeAudio).empty())
            m_MediaTypes |= MPMovieMediaTypeMaskAudio;
    }
    center.postNotificationName(MPMovieSourceTypeAvailableNotification, this);
    center.postNotificationName(MPMovieMediaTypesAvailableNotification, this);
    if (m_MediaTypes & MPMovieMediaTypeMaskVideo)
        center.postNotificationName(MPMovieNaturalSizeAvailableNotification, this);
    if ((m_PlayWhenReady || shouldAutoplay) && m_Player && m_Item->status() == AVPlayerItemStatusReadyToPlay)
        m_Player->play();
}

void MPMoviePlayerController::play()
{
    prepareToPlay();
    if (m_Item->status() == AVPlayerItemStatusReadyToPlay)
        m_Player->play();
    else
        m_PlayWhenReady = true;
}

void MPMoviePlayerController::pause()
{
    m_PlayWhenReady = false;
    if (m_Player)
        m_Player->pause();
}

void MPMoviePlayerController::stop()
{
    pause();
    if (m_Player)
        m_Player->seekToTime(CMTimeMake(0, 1));
}

uint32_t AVPlayerViewController::supportedInterfaceOrientations()
{
    std::function<uint32_t()> answer;
    {
        std::lock_guard<std::mutex> lock(TheFrameworks().lock);
        answer = TheFrameworks().orientations;
    }
    return answer ? answer() : uikit::UIViewController::supportedInterfaceOrientations();
}

void AVPlayerViewController::SetSupportedInterfaceOrientationsOverride(std::function<uint32_t()> answer)
{
    std::lock_guard<std::mutex> lock(TheFrameworks().lock);
    TheFrameworks().orientations = std::move(answer);
}

bool LoadFrameworkBundle(const std::string& path)
{
    std::lock_guard<std::mutex> lock(TheFrameworks().lock);
    if (path != kAVKitBundle || TheFrameworks().unavailable.count(path))
        return false;
    TheFrameworks().loaded.insert(path);
    return true;
}

void UnloadFrameworkBundle(const std::string& path)
{
    std::lock_guard<std::mutex> lock(TheFrameworks().lock);
    TheFrameworks().loaded.erase(path);
}

bool IsFrameworkBundleLoaded(const std::string& path)
{
    std::lock_guard<std::mutex> lock(TheFrameworks().lock);
    return TheFrameworks().loaded.count(path) != 0;
}

void SetFrameworkBundleAvailable(const std::string& path, bool available)
{
    std::lock_guard<std::mutex> lock(TheFrameworks().lock);
    if (available)
        TheFrameworks().unavailable.erase(path);
    else
    {
        TheFrameworks().unavailable.insert(path);
        TheFrameworks().loaded.erase(path);
    }
}

PlayerViewControllerClass PlayerViewControllerClassNamed(const std::string& name)
{
    if (name != "AVPlayerViewController" || !IsFrameworkBundleLoaded(kAVKitBundle))
        return nullptr;
    return [] { return std::make_unique<AVPlayerViewController>(); };
}
} // namespace avf
