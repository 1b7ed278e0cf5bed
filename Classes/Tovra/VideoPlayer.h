#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Tovra/CMVideoSampling.h"
#include "Kits/AVFoundation/AVPlayer.h"
#include "Kits/UIKit/NSNotificationCenter.h"
#include "Kits/UIKit/Views.h"

class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void onPlayerReady() = 0;
    virtual void onPlayerDidFinishPlayingVideo() = 0;
    // The error, or null when only a text was reported.
    virtual void onPlayerError(const avf::NSErrorRef& error) = 0;
};

// A view whose layer shows a player.
class VideoPlayerView : public uikit::UIView
{
public:
    explicit VideoPlayerView(uikit::CGRect frame = {});
    ~VideoPlayerView() override;
    avf::AVPlayerRef player() const;
    void setPlayer(avf::AVPlayerRef player);
};

// Plays a movie to a view or reads its frames into textures of the selected rendering API. All
// calls are made on the main thread; loading completes there through the main queue.
class VideoPlayer : public std::enable_shared_from_this<VideoPlayer>
{
public:
    VideoPlayer();
    ~VideoPlayer();

    static bool CanPlayToTexture(const std::string& url);
    // True when the two aspect ratios agree so closely that filling the screen crops nothing.
    static bool CheckScalingModeAspectFill(uikit::CGSize videoSize, uikit::CGSize screenSize);

    // Not owned: the owner unloads the player before it goes.
    VideoPlayerDelegate* delegate = nullptr;

    bool loadVideo(const std::string& url);
    bool playToView(VideoPlayerView* view);
    bool playToTexture();
    bool playVideoPlayer();
    bool _playWithPrepareBlock(const std::function<bool()>& prepare);

    bool isPlaying() const;
    void pause();
    void resume();
    void rewind();
    void seekTo(float seconds);
    void seekToTimestamp(avf::CMTime time);
    bool setAudioVolume(float volume);

    // The texture handle of the frame for the player's current time, or 0.
    uintptr_t curFrameTexture();
    bool readyToPlay() const { return _playerReady; }
    uikit::CGSize videoSize() const { return _videoSize; }
    avf::CMTime duration() const { return _duration; }
    float durationSeconds() const;
    const avf::AVPlayerRef& player() const { return _player; }
    const avf::AVPlayerItemRef& playerItem() const { return _playerItem; }
    const avf::AVAssetReaderTrackOutputRef& videoOutput() const { return _videoOut; }

    void unloadPlayer();
    void cleanupPlayer();
    void cleanupAssetReader();
    void cleanupCVTextureCache();
    void prepareAsset(const avf::AVURLAssetRef& asset, const std::vector<std::string>& keys);
    bool prepareReader();
    void reportError(const avf::NSErrorRef& error, const char* category);
    void reportErrorWithString(const char* text, const char* category);

    // Context 1: the item's status; 2: the player's current item (`newValue`).
    void observeValueForKeyPath(const std::string& keyPath, const void* object, const void* newValue, int context);
    void playerItemDidReachEnd(const uikit::NSNotification& notification);
    void audioRouteChanged(const uikit::NSNotification& notification);
    // Whether an audio route change has been seen in this process (never cleared).
    static bool AudioRouteWasChanged();

private:
    void BecomeReadyIfBoth();
    void DropItem();

    avf::AVPlayerItemRef _playerItem;
    avf::AVPlayerRef _player;
    avf::AVAssetReaderRef _reader;
    avf::AVAssetReaderTrackOutputRef _videoOut;
    avf::CMSampleBufferRef _cmSampleBuffer;
    CMVideoSampling _videoSampling;
    avf::CMTime _duration, _curTime, _curFrameTimestamp, _lastFrameTimestamp;
    uikit::CGSize _videoSize;
    bool _playerReady = false, _assetReady = false, _itemReady = false;

    // The asset being loaded, kept until its loading completes.
    avf::AVURLAssetRef m_LoadingAsset;
    avf::KVOToken m_StatusToken = 0, m_CurrentItemToken = 0;
    uikit::ObserverToken m_EndObserver = 0, m_RouteObserver = 0;
};
