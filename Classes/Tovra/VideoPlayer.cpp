#include "Classes/Tovra/VideoPlayer.h"

#include <atomic>
#include <cmath>

#include "Runtime/Core/Log.h"

namespace
{
std::atomic<bool> gAudioRouteChanged{false};

const avf::CMTime kTimeZero = avf::CMTimeMake(0, 1);

enum
{
    kItemStatusContext = 1,
    kCurrentItemContext = 2,
};
} // namespace

// ---------------------------------------------------------------------------------------------

VideoPlayerView::VideoPlayerView(uikit::CGRect frame) : uikit::UIView(frame)
{
    layer = std::make_shared<avf::AVPlayerLayer>();
}

VideoPlayerView::~VideoPlayerView()
{
    setPlayer(nullptr);
}

avf::AVPlayerRef VideoPlayerView::player() const
{
    return static_cast<avf::AVPlayerLayer&>(*layer).player;
}

void VideoPlayerView::setPlayer(avf::AVPlayerRef player)
{
    static_cast<avf::AVPlayerLayer&>(*layer).player = std::move(player);
}

// ---------------------------------------------------------------------------------------------

VideoPlayer::VideoPlayer()
    : _duration(kTimeZero), _curTime(kTimeZero), _curFrameTimestamp(kTimeZero), _lastFrameTimestamp(kTimeZero)
{
}

VideoPlayer::~VideoPlayer()
{
    // Observers hold only weak references, but the notification centre keeps their blocks.
    cleanupPlayer();
    ReleaseVideoSampling(&_videoSampling);
}

bool VideoPlayer::CanPlayToTexture(const std::string& url)
{
    network::NSURLRef parsed = network::NSURL::URLWithString(url);
    return parsed && parsed->isFileURL();
}

bool VideoPlayer::CheckScalingModeAspectFill(uikit::CGSize videoSize, uikit::CGSize screenSize)
{
    const float w = float(videoSize.width), h = float(videoSize.height);
    const float r = w / h;
    const float s = float(screenSize.width) / float(screenSize.height);
    const float scaledWidth = w * r / s, scaledHeight = h * r / s;
    return w == std::ceil(scaledWidth) && h == std::ceil(scaledHeight);
}

bool VideoPlayer::AudioRouteWasChanged()
{
    return gAudioRouteChanged.load();
}

bool VideoPlayer::loadVideo(const std::string& url)
{
    avf::AVURLAssetRef asset = avf::AVURLAsset::URLAssetWithURL(url);
    if (!asset)
        return false;
    const std::vector<std::string> keys{"tracks", "playable"};
    std::weak_ptr<VideoPlayer> weak = weak_from_this();
    std::weak_ptr<avf::AVURLAsset> weakAsset = asset;
    asset->loadValuesAsynchronouslyForKeys(keys, [weak, weakAsset, keys] {
        // The loader's thread hands over to the main queue.
        avf::AVURLAssetRef loaded = weakAsset.lock();
        if (!loaded)
            return;
        uikit::NSRunLoop::mainRunLoop().DispatchAsync([weak, loaded, keys] {
            if (auto self = weak.lock())
                self->prepareAsset(loaded, keys);
        });
    });
    m_LoadingAsset = std::move(asset);
    return true;
}

void VideoPlayer::prepareAsset(const avf::AVURLAssetRef& asset, const std::vector<std::string>& keys)
{
    if (m_LoadingAsset == asset)
        m_LoadingAsset = nullptr;
    for (const std::string& key : keys)
    {
        avf::NSErrorRef error;
        if (asset->statusOfValueForKey(key, &error) == avf::AVKeyValueStatusFailed)
        {
            reportError(error, "prepareAsset");
            return;
        }
    }
    if (!asset->isPlayable())
    {
        reportErrorWithString("Item cannot be played", "prepareAsset");
        return;
    }

    DropItem();
    _playerItem = avf::AVPlayerItem::playerItemWithAsset(asset);
    std::weak_ptr<VideoPlayer> weak = weak_from_this();
    const avf::AVPlayerItem* item = _playerItem.get();
    m_EndObserver = uikit::NSNotificationCenter::defaultCenter().addObserver(
        avf::AVPlayerItemDidPlayToEndTimeNotification, [weak, item](const uikit::NSNotification& n) {
            if (n.object != item)
                return;
            if (auto self = weak.lock())
                self->playerItemDidReachEnd(n);
        });
    m_StatusToken = _playerItem->addStatusObserver([weak, item] {
        if (auto self = weak.lock())
            self->observeValueForKeyPath("status", item, nullptr, kItemStatusContext);
    }, true);
    if (!_playerItem)
        return; // an observer unloaded the player

    if (!_player)
    {
        _player = avf::AVPlayer::playerWithPlayerItem(_playerItem);
        const avf::AVPlayer* player = _player.get();
        m_CurrentItemToken = _player->addCurrentItemObserver([weak, player](avf::AVPlayerItem* current) {
            if (auto self = weak.lock())
                self->observeValueForKeyPath("currentItem", player, current, kCurrentItemContext);
        }, true);
        _player->allowsExternalPlayback = false;
        avf::AVAudioSession::sharedInstance().setActive(true);
        m_RouteObserver = uikit::NSNotificationCenter::defaultCenter().addObserver(
            avf::AVAudioSessionRouteChangeNotification, [weak](const uikit::NSNotification& n) {
                if (auto self = weak.lock())
                    self->audioRouteChanged(n);
            });
    }
    else
    {
        // A reused player takes the new item from its start; its readiness is reported anew.
        _player->replaceCurrentItemWithItem(_playerItem);
    }
}

void VideoPlayer::DropItem()
{
    if (_playerItem)
    {
        if (m_StatusToken)
            _playerItem->removeStatusObserver(m_StatusToken);
        m_StatusToken = 0;
        _playerItem = nullptr;
    }
    if (m_EndObserver)
        uikit::NSNotificationCenter::defaultCenter().removeObserver(m_EndObserver);
    m_EndObserver = 0;
    _assetReady = _itemReady = _playerReady = false;
}

void VideoPlayer::observeValueForKeyPath(const std::string&, const void*, const void* newValue, int context)
{
    if (context == kCurrentItemContext)
    {
        // Only the item this player loaded counts: a report of an earlier item says nothing.
        if (newValue && newValue == _playerItem.get())
        {
            _itemReady = true;
            BecomeReadyIfBoth();
        }
    }
    else if (context == kItemStatusContext && _playerItem)
    {
        switch (_playerItem->status())
        {
        case avf::AVPlayerItemStatusReadyToPlay:
        {
            const std::vector<avf::AVAssetTrack> tracks = _playerItem->asset()->tracksWithMediaType(avf::AVMediaTypeVideo);
            if (!tracks.empty())
                _videoSize = tracks.front().naturalSize;
            _duration = _playerItem->duration();
            _assetReady = true;
            BecomeReadyIfBoth();
            break;
        }
        case avf::AVPlayerItemStatusFailed:
            reportError(_playerItem->error(), "prepareAsset");
            break;
        default:
            break;
        }
    }
}

void VideoPlayer::BecomeReadyIfBoth()
{
    if (!_assetReady || !_itemReady || _playerReady)
        return;
    _playerReady = true;
    if (delegate)
        delegate->onPlayerReady();
}

bool VideoPlayer::_playWithPrepareBlock(const std::function<bool()>& prepare)
{
    if (!_playerReady)
        return false;
    if (prepare && !prepare())
        return false;
    _curFrameTimestamp = _lastFrameTimestamp = kTimeZero;
    _player->play();
    return true;
}

bool VideoPlayer::playToView(VideoPlayerView* view)
{
    return _playWithPrepareBlock([this, view] {
        if (view)
            view->setPlayer(_player);
        return true;
    });
}

bool VideoPlayer::playToTexture()
{
    return _playWithPrepareBlock([this] { return prepareReader(); });
}

bool VideoPlayer::playVideoPlayer()
{
    return _playWithPrepareBlock(nullptr);
}

bool VideoPlayer::prepareReader()
{
    if (!_playerReady)
        return false;
    cleanupAssetReader();
    const avf::AVURLAssetRef& asset = _playerItem->asset();
    if (!asset->URL().isFileURL())
    {
        reportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return false;
    }
    avf::NSErrorRef error;
    _reader = avf::AVAssetReader::assetReaderWithAsset(asset, &error);
    if (error)
        reportError(error, "prepareReader");
    if (_reader)
        _reader->timeRange = avf::CMTimeRange{kTimeZero, _duration};

    const std::vector<avf::AVAssetTrack> tracks = asset->tracksWithMediaType(avf::AVMediaTypeVideo);
    if (!tracks.empty())
    {
        _videoOut = avf::AVAssetReaderTrackOutput::assetReaderTrackOutputWithTrack(tracks.front(),
                                                                                  avf::kCVPixelFormatType_32BGRA);
        _videoOut->alwaysCopiesSampleData = false;
    }
    if (!_reader || !_reader->canAddOutput(_videoOut))
    {
        reportErrorWithString("canAddOutput returned false", "prepareReader");
        return false;
    }
    _reader->addOutput(_videoOut);
    if (!_reader->startReading())
    {
        reportError(_reader->error(), "prepareReader");
        return false;
    }
    ReleaseVideoSampling(&_videoSampling);
    InitVideoSampling(&_videoSampling);
    return true;
}

uintptr_t VideoPlayer::curFrameTexture()
{
    if (!_reader)
        return 0;
    uintptr_t texture = CurrentVideoSamplingTexture(&_videoSampling);
    const avf::CMTime time = _player->currentTime();

    // After headphones are unplugged the system pauses the player; textures keep it going.
    if (gAudioRouteChanged.load() && _player->rate() == 0)
        _player->setRate(1);

    if (avf::CMTimeCompare(time, _curTime) == 0)
        return texture;

    if (_reader->status() == avf::AVAssetReaderStatusReading)
    {
        _curTime = time;
        while (_reader->status() == avf::AVAssetReaderStatusReading &&
               avf::CMTimeCompare(_curFrameTimestamp, time) <= 0)
        {
            _cmSampleBuffer = nullptr;
            _cmSampleBuffer = _videoOut->copyNextSampleBuffer();
            if (!_cmSampleBuffer)
            {
                ReleaseVideoSampling(&_videoSampling);
                return 0;
            }
            _curFrameTimestamp = _cmSampleBuffer->presentationTimeStamp();
        }
    }

    if (avf::CMTimeCompare(_lastFrameTimestamp, _curFrameTimestamp) < 0)
    {
        _lastFrameTimestamp = _curFrameTimestamp;
        int width = 0, height = 0;
        texture = SampleVideoBuffer(&_videoSampling, _cmSampleBuffer, &width, &height);
        _videoSize = uikit::CGSize{double(width), double(height)};
    }
    return texture;
}

bool VideoPlayer::isPlaying() const
{
    return _playerReady && _player && _player->rate() != 0;
}

void VideoPlayer::pause()
{
    if (_playerReady && _player->rate() != 0)
        _player->pause();
}

void VideoPlayer::resume()
{
    if (_playerReady && _player->rate() == 0)
        _player->play();
}

void VideoPlayer::rewind()
{
    seekToTimestamp(kTimeZero);
}

void VideoPlayer::seekTo(float seconds)
{
    // Whole seconds, as the seek always was.
    seekToTimestamp(avf::CMTimeMake(int64_t(seconds), 1));
}

void VideoPlayer::seekToTimestamp(avf::CMTime time)
{
    if (_player)
        _player->seekToTime(time);
    _curFrameTimestamp = _lastFrameTimestamp = time;
}

bool VideoPlayer::setAudioVolume(float volume)
{
    if (!_playerReady)
        return false;
    std::vector<avf::AVAudioMixInputParameters> parameters;
    for (const avf::AVAssetTrack& track : _playerItem->asset()->tracksWithMediaType(avf::AVMediaTypeAudio))
        parameters.push_back({track.trackID, volume, kTimeZero});
    _playerItem->audioMix = std::move(parameters);
    return true;
}

float VideoPlayer::durationSeconds() const
{
    return avf::CMTimeIsValid(_duration) ? float(avf::CMTimeGetSeconds(_duration)) : 0.0f;
}

void VideoPlayer::reportError(const avf::NSErrorRef& error, const char* category)
{
    ConsolePrintf("[%s]Error: %s\n", category, error ? error->localizedDescription().c_str() : "");
    if (error && !error->localizedFailureReason().empty())
        ConsolePrintf("%s\n", error->localizedFailureReason().c_str());
    if (delegate)
        delegate->onPlayerError(error);
}

void VideoPlayer::reportErrorWithString(const char* text, const char* category)
{
    ConsolePrintf("[%s]Error: %s\n", category, text);
    if (delegate)
        delegate->onPlayerError(nullptr);
}

void VideoPlayer::playerItemDidReachEnd(const uikit::NSNotification&)
{
    if (delegate)
        delegate->onPlayerDidFinishPlayingVideo();
}

void VideoPlayer::audioRouteChanged(const uikit::NSNotification&)
{
    gAudioRouteChanged.store(true);
}

void VideoPlayer::cleanupCVTextureCache()
{
    _cmSampleBuffer = nullptr;
    ReleaseVideoSampling(&_videoSampling);
}

void VideoPlayer::cleanupAssetReader()
{
    if (_reader)
        _reader->cancelReading();
    _reader = nullptr;
    _videoOut = nullptr;
}

void VideoPlayer::cleanupPlayer()
{
    if (_player)
    {
        if (m_RouteObserver)
            uikit::NSNotificationCenter::defaultCenter().removeObserver(m_RouteObserver);
        m_RouteObserver = 0;
        if (_playerItem && m_StatusToken)
            _playerItem->removeStatusObserver(m_StatusToken);
        m_StatusToken = 0;
        if (m_CurrentItemToken)
            _player->removeCurrentItemObserver(m_CurrentItemToken);
        m_CurrentItemToken = 0;
        _player->pause();
        _player = nullptr;
    }
    DropItem();
}

void VideoPlayer::unloadPlayer()
{
    cleanupCVTextureCache();
    cleanupAssetReader();
    cleanupPlayer();
    m_LoadingAsset = nullptr;
    _videoSize = uikit::CGSize{};
    _duration = _curTime = _curFrameTimestamp = _lastFrameTimestamp = kTimeZero;
    _playerReady = _assetReady = _itemReady = false;
}
