#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Kits/AVFoundation/CoreMedia.h"
#include "Kits/AVFoundation/MovieFile.h"
#include "Kits/Network/NSURL.h"
#include "Kits/UIKit/RunLoop.h"
#include "Kits/UIKit/UILocalNotification.h"
#include "Kits/UIKit/Views.h"

// Movie assets, players and readers over real movie files. A player's time runs on the main run
// loop's clock (virtual in tests); item readiness and the player taking its item are reported on
// the main run loop after the delays in MediaTimings.
namespace avf
{
using NSErrorRef = std::shared_ptr<const uikit::NSError>;

extern const char* const AVPlayerItemDidPlayToEndTimeNotification;
extern const char* const AVAudioSessionRouteChangeNotification;
extern const char* const AVLayerVideoGravityResize;
extern const char* const AVLayerVideoGravityResizeAspect;
extern const char* const AVLayerVideoGravityResizeAspectFill;

// When the kit reports readiness, in seconds after the item or the player is made; tests change
// them to order the two reports.
struct MediaTimings
{
    double itemReadyDelay = 0;
    double playerTakesItemDelay = 0;
};
MediaTimings& CurrentMediaTimings();

struct CMTimeRange
{
    CMTime start, duration;
};

struct AVAssetTrack
{
    int32_t trackID = 0;
    const char* mediaType = nullptr;
    uikit::CGSize naturalSize;
};

enum AVKeyValueStatus
{
    AVKeyValueStatusUnknown = 0,
    AVKeyValueStatusLoading = 1,
    AVKeyValueStatusLoaded = 2,
    AVKeyValueStatusFailed = 3,
};

class AVURLAsset
{
public:
    // Null for text that is not an absolute URL.
    static std::shared_ptr<AVURLAsset> URLAssetWithURL(const std::string& url);
    ~AVURLAsset();
    const network::NSURL& URL() const { return *m_URL; }
    // Opens the movie on a thread of its own; `completion` runs on that thread.
    void loadValuesAsynchronouslyForKeys(const std::vector<std::string>& keys, std::function<void()> completion);
    // Opens the movie now unless it was opened already.
    void LoadNow();
    AVKeyValueStatus statusOfValueForKey(const std::string& key, NSErrorRef* error) const;
    bool isPlayable() const;
    std::vector<AVAssetTrack> tracksWithMediaType(const char* mediaType) const;
    CMTime duration() const;
    // The movie's location as libavformat takes it.
    std::string Location() const;

private:
    AVURLAsset() = default;
    network::NSURLRef m_URL;
    mutable std::mutex m_Lock;
    std::thread m_Loader;
    bool m_Loaded = false;
    MovieInfo m_Info;
    NSErrorRef m_Error;
};
using AVURLAssetRef = std::shared_ptr<AVURLAsset>;

enum AVPlayerItemStatus
{
    AVPlayerItemStatusUnknown = 0,
    AVPlayerItemStatusReadyToPlay = 1,
    AVPlayerItemStatusFailed = 2,
};

struct AVAudioMixInputParameters
{
    int32_t trackID = 0;
    float volume = 1;
    CMTime time;
};

// Observers are called on the main thread; with `initial` once at once with the current value.
using KVOToken = uint64_t;

class AVPlayerItem : public std::enable_shared_from_this<AVPlayerItem>
{
public:
    static std::shared_ptr<AVPlayerItem> playerItemWithAsset(AVURLAssetRef asset);
    ~AVPlayerItem();
    const AVURLAssetRef& asset() const { return m_Asset; }
    AVPlayerItemStatus status() const { return m_Status; }
    const NSErrorRef& error() const { return m_Error; }
    CMTime duration() const;
    KVOToken addStatusObserver(std::function<void()> observer, bool initial);
    void removeStatusObserver(KVOToken token);
    std::vector<AVAudioMixInputParameters> audioMix;

private:
    void BecomeReady();
    AVURLAssetRef m_Asset;
    AVPlayerItemStatus m_Status = AVPlayerItemStatusUnknown;
    NSErrorRef m_Error;
    uikit::TimerHandle m_ReadyTimer = 0;
    std::map<KVOToken, std::function<void()>> m_Observers;
    KVOToken m_Next = 1;
};
using AVPlayerItemRef = std::shared_ptr<AVPlayerItem>;

class AVPlayer : public std::enable_shared_from_this<AVPlayer>
{
public:
    // The player takes the item on the main run loop after MediaTimings' delay.
    static std::shared_ptr<AVPlayer> playerWithPlayerItem(AVPlayerItemRef item);
    ~AVPlayer();
    const AVPlayerItemRef& currentItem() const { return m_Item; }
    KVOToken addCurrentItemObserver(std::function<void(AVPlayerItem* item)> observer, bool initial);
    void removeCurrentItemObserver(KVOToken token);
    void replaceCurrentItemWithItem(AVPlayerItemRef item);

    float rate() const { return m_Rate; }
    void setRate(float rate);
    void play() { setRate(1); }
    void pause() { setRate(0); }
    // The playback position: advances with the run loop's clock at the rate, up to the duration.
    CMTime currentTime() const;
    void seekToTime(CMTime time);
    bool allowsExternalPlayback = true;

private:
    void Take(AVPlayerItemRef item);
    double PositionSeconds() const;
    void ScheduleEnd();
    AVPlayerItemRef m_Item;
    float m_Rate = 0;
    double m_Base = 0;       // position when the rate last changed or a seek happened
    double m_BaseClock = 0;  // the run loop's time then
    uikit::TimerHandle m_EndTimer = 0, m_TakeTimer = 0;
    std::map<KVOToken, std::function<void(AVPlayerItem*)>> m_Observers;
    KVOToken m_Next = 1;
};
using AVPlayerRef = std::shared_ptr<AVPlayer>;

class AVAudioSession
{
public:
    static AVAudioSession& sharedInstance();
    bool setActive(bool active);
    bool isActive() const { return m_Active; }

private:
    bool m_Active = false;
};

enum AVAssetReaderStatus
{
    AVAssetReaderStatusUnknown = 0,
    AVAssetReaderStatusReading = 1,
    AVAssetReaderStatusCompleted = 2,
    AVAssetReaderStatusFailed = 3,
    AVAssetReaderStatusCancelled = 4,
};

class AVAssetReader;

class AVAssetReaderTrackOutput
{
public:
    // Pixel format kCVPixelFormatType_32BGRA is the one the kit decodes to.
    static std::shared_ptr<AVAssetReaderTrackOutput> assetReaderTrackOutputWithTrack(const AVAssetTrack& track,
                                                                                     uint32_t pixelFormat);
    bool alwaysCopiesSampleData = true;
    // The next frame within the reader's time range; null at the end, on failure or when the
    // output is not reading.
    CMSampleBufferRef copyNextSampleBuffer();
    const AVAssetTrack& track() const { return m_Track; }
    uint32_t pixelFormat() const { return m_PixelFormat; }
    // How many times copyNextSampleBuffer was asked.
    uint64_t copyCount() const { return m_Copies; }

private:
    friend class AVAssetReader;
    uint64_t m_Copies = 0;
    AVAssetTrack m_Track;
    uint32_t m_PixelFormat = 0;
    AVAssetReader* m_Reader = nullptr;
};
using AVAssetReaderTrackOutputRef = std::shared_ptr<AVAssetReaderTrackOutput>;

class AVAssetReader
{
public:
    // Null, with the error, when the asset's movie cannot be opened for reading.
    static std::shared_ptr<AVAssetReader> assetReaderWithAsset(const AVURLAssetRef& asset, NSErrorRef* error);
    ~AVAssetReader();
    CMTimeRange timeRange{CMTimeMake(0, 1), CMTime{}};
    bool canAddOutput(const AVAssetReaderTrackOutputRef& output) const;
    void addOutput(const AVAssetReaderTrackOutputRef& output);
    bool startReading();
    void cancelReading();
    AVAssetReaderStatus status() const { return m_Status; }
    const NSErrorRef& error() const { return m_Error; }

private:
    friend class AVAssetReaderTrackOutput;
    CMSampleBufferRef Next();
    AVURLAssetRef m_Asset;
    std::unique_ptr<MovieFile> m_Movie;
    std::vector<AVAssetReaderTrackOutputRef> m_Outputs;
    AVAssetReaderStatus m_Status = AVAssetReaderStatusUnknown;
    NSErrorRef m_Error;
};
using AVAssetReaderRef = std::shared_ptr<AVAssetReader>;

// A layer that shows a player.
class AVPlayerLayer : public uikit::CALayer
{
public:
    AVPlayerRef player;
    std::string videoGravity = AVLayerVideoGravityResizeAspect;
};
} // namespace avf
