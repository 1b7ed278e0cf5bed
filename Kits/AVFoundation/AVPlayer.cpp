#include "Kits/AVFoundation/AVPlayer.h"

#include <algorithm>
#include <cmath>

#include "Kits/UIKit/NSNotificationCenter.h"

namespace avf
{
const char* const AVPlayerItemDidPlayToEndTimeNotification = "AVPlayerItemDidPlayToEndTimeNotification";
const char* const AVAudioSessionRouteChangeNotification = "AVAudioSessionRouteChangeNotification";
const char* const AVLayerVideoGravityResize = "AVLayerVideoGravityResize";
const char* const AVLayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
const char* const AVLayerVideoGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";

namespace
{
constexpr int32_t kVideoTrackID = 1;
constexpr int32_t kMicrosecondScale = 1000000;

uikit::NSRunLoop& MainLoop()
{
    return uikit::NSRunLoop::mainRunLoop();
}

// Observers may remove themselves (or others) while they are called; the caller keeps the
// observed object alive.
template <typename Function, typename... Args>
void NotifyObservers(const std::map<KVOToken, Function>& observers, Args... args)
{
    std::vector<KVOToken> tokens;
    for (const auto& entry : observers)
        tokens.push_back(entry.first);
    for (KVOToken token : tokens)
    {
        auto it = observers.find(token);
        if (it == observers.end())
            continue;
        Function observer = it->second;
        observer(args...);
    }
}

NSErrorRef MakeError(const std::string& description, const std::string& reason = {})
{
    return std::make_shared<uikit::NSError>(description, reason);
}
} // namespace

MediaTimings& CurrentMediaTimings()
{
    static MediaTimings timings;
    return timings;
}

// ---------------------------------------------------------------------------------------------
// Assets

std::shared_ptr<AVURLAsset> AVURLAsset::URLAssetWithURL(const std::string& url)
{
    network::NSURLRef parsed = network::NSURL::URLWithString(url);
    if (!parsed)
        return nullptr;
    std::shared_ptr<AVURLAsset> asset(new AVURLAsset());
    asset->m_URL = std::move(parsed);
    return asset;
}

AVURLAsset::~AVURLAsset()
{
    // The loader's completion may hold the asset's last reference.
    if (m_Loader.joinable())
    {
        if (m_Loader.get_id() == std::this_thread::get_id())
            m_Loader.detach();
        else
            m_Loader.join();
    }
}

std::string AVURLAsset::Location() const
{
    return m_URL->isFileURL() ? m_URL->path() : m_URL->absoluteString();
}

void AVURLAsset::LoadNow()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Loaded)
        return;
    std::string error;
    std::unique_ptr<MovieFile> movie = MovieFile::Open(Location(), error);
    if (movie)
        m_Info = movie->info();
    else
        m_Error = MakeError("The operation could not be completed", error);
    m_Loaded = true;
}

void AVURLAsset::loadValuesAsynchronouslyForKeys(const std::vector<std::string>&, std::function<void()> completion)
{
    if (m_Loader.joinable())
        m_Loader.join();
    m_Loader = std::thread([this, completion = std::move(completion)] {
        LoadNow();
        if (completion)
            completion();
    });
}

AVKeyValueStatus AVURLAsset::statusOfValueForKey(const std::string& key, NSErrorRef* error) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (key != "tracks" && key != "playable" && key != "duration")
    {
        if (error)
            *error = MakeError("The requested key is not known: " + key);
        return AVKeyValueStatusFailed;
    }
    if (!m_Loaded)
        return AVKeyValueStatusUnknown;
    if (m_Error)
    {
        if (error)
            *error = m_Error;
        return AVKeyValueStatusFailed;
    }
    return AVKeyValueStatusLoaded;
}

bool AVURLAsset::isPlayable() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Loaded && !m_Error && (m_Info.hasVideo || m_Info.audioTracks > 0);
}

std::vector<AVAssetTrack> AVURLAsset::tracksWithMediaType(const char* mediaType) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    std::vector<AVAssetTrack> tracks;
    if (!m_Loaded || m_Error || !mediaType)
        return tracks;
    if (std::string(mediaType) == AVMediaTypeVideo && m_Info.hasVideo)
        tracks.push_back({kVideoTrackID, AVMediaTypeVideo, {double(m_Info.width), double(m_Info.height)}});
    if (std::string(mediaType) == AVMediaTypeAudio)
        for (int i = 0; i < m_Info.audioTracks; ++i)
            tracks.push_back({kVideoTrackID + 1 + i, AVMediaTypeAudio, {}});
    return tracks;
}

CMTime AVURLAsset::duration() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Info.duration;
}

// ---------------------------------------------------------------------------------------------
// Player items

std::shared_ptr<AVPlayerItem> AVPlayerItem::playerItemWithAsset(AVURLAssetRef asset)
{
    if (!asset)
        return nullptr;
    auto item = std::make_shared<AVPlayerItem>();
    item->m_Asset = std::move(asset);
    std::weak_ptr<AVPlayerItem> weak = item;
    item->m_ReadyTimer = MainLoop().ScheduleTimer(CurrentMediaTimings().itemReadyDelay, 0, [weak] {
        if (auto self = weak.lock())
            self->BecomeReady();
    });
    return item;
}

AVPlayerItem::~AVPlayerItem()
{
    if (m_ReadyTimer)
        MainLoop().InvalidateTimer(m_ReadyTimer);
}

void AVPlayerItem::BecomeReady()
{
    m_ReadyTimer = 0;
    m_Asset->LoadNow();
    NSErrorRef error;
    if (m_Asset->statusOfValueForKey("playable", &error) != AVKeyValueStatusLoaded)
    {
        m_Status = AVPlayerItemStatusFailed;
        m_Error = error;
    }
    else if (!m_Asset->isPlayable())
    {
        m_Status = AVPlayerItemStatusFailed;
        m_Error = MakeError("Cannot Open", "The movie holds nothing that can be played");
    }
    else
        m_Status = AVPlayerItemStatusReadyToPlay;
    auto keep = shared_from_this();
    NotifyObservers(m_Observers);
}

CMTime AVPlayerItem::duration() const
{
    return m_Status == AVPlayerItemStatusReadyToPlay ? m_Asset->duration() : CMTime{};
}

KVOToken AVPlayerItem::addStatusObserver(std::function<void()> observer, bool initial)
{
    const KVOToken token = m_Next++;
    m_Observers[token] = observer;
    if (initial)
        observer();
    return token;
}

void AVPlayerItem::removeStatusObserver(KVOToken token)
{
    m_Observers.erase(token);
}

// ---------------------------------------------------------------------------------------------
// Players

std::shared_ptr<AVPlayer> AVPlayer::playerWithPlayerItem(AVPlayerItemRef item)
{
    auto player = std::make_shared<AVPlayer>();
    player->m_BaseClock = MainLoop().Now();
    player->replaceCurrentItemWithItem(std::move(item));
    return player;
}

AVPlayer::~AVPlayer()
{
    if (m_EndTimer)
        MainLoop().InvalidateTimer(m_EndTimer);
    if (m_TakeTimer)
        MainLoop().InvalidateTimer(m_TakeTimer);
}

void AVPlayer::replaceCurrentItemWithItem(AVPlayerItemRef item)
{
    if (m_TakeTimer)
        MainLoop().InvalidateTimer(m_TakeTimer);
    m_TakeTimer = 0;
    if (!item)
    {
        Take(nullptr);
        return;
    }
    std::weak_ptr<AVPlayer> weak = weak_from_this();
    m_TakeTimer = MainLoop().ScheduleTimer(CurrentMediaTimings().playerTakesItemDelay, 0, [weak, item] {
        if (auto self = weak.lock())
        {
            self->m_TakeTimer = 0;
            self->Take(item);
        }
    });
}

void AVPlayer::Take(AVPlayerItemRef item)
{
    m_Item = std::move(item);
    m_Base = 0;
    m_BaseClock = MainLoop().Now();
    ScheduleEnd();
    auto keep = shared_from_this();
    NotifyObservers(m_Observers, m_Item.get());
}

KVOToken AVPlayer::addCurrentItemObserver(std::function<void(AVPlayerItem*)> observer, bool initial)
{
    const KVOToken token = m_Next++;
    m_Observers[token] = observer;
    if (initial)
        observer(m_Item.get());
    return token;
}

void AVPlayer::removeCurrentItemObserver(KVOToken token)
{
    m_Observers.erase(token);
}

double AVPlayer::PositionSeconds() const
{
    double position = m_Base + (MainLoop().Now() - m_BaseClock) * m_Rate;
    if (m_Item)
    {
        const CMTime duration = m_Item->duration();
        if (CMTimeIsValid(duration))
            position = std::min(position, CMTimeGetSeconds(duration));
    }
    return std::max(position, 0.0);
}

CMTime AVPlayer::currentTime() const
{
    return CMTimeMake(int64_t(std::llround(PositionSeconds() * kMicrosecondScale)), kMicrosecondScale);
}

void AVPlayer::setRate(float rate)
{
    m_Base = PositionSeconds();
    m_BaseClock = MainLoop().Now();
    m_Rate = std::max(rate, 0.0f);
    ScheduleEnd();
}

void AVPlayer::seekToTime(CMTime time)
{
    m_Base = std::max(CMTimeGetSeconds(time), 0.0);
    m_BaseClock = MainLoop().Now();
    m_Base = PositionSeconds();
    ScheduleEnd();
}

void AVPlayer::ScheduleEnd()
{
    if (m_EndTimer)
        MainLoop().InvalidateTimer(m_EndTimer);
    m_EndTimer = 0;
    if (!m_Item || m_Rate <= 0)
        return;
    const CMTime duration = m_Item->duration();
    if (!CMTimeIsValid(duration))
        return;
    const double remaining = CMTimeGetSeconds(duration) - PositionSeconds();
    if (remaining <= 0)
        return;
    std::weak_ptr<AVPlayer> weak = weak_from_this();
    m_EndTimer = MainLoop().ScheduleTimer(remaining / m_Rate, 0, [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        self->m_EndTimer = 0;
        self->m_Base = self->PositionSeconds();
        self->m_BaseClock = MainLoop().Now();
        self->m_Rate = 0;
        AVPlayerItemRef item = self->m_Item;
        uikit::NSNotificationCenter::defaultCenter().postNotificationName(AVPlayerItemDidPlayToEndTimeNotification, item.get());
    });
}

AVAudioSession& AVAudioSession::sharedInstance()
{
    static AVAudioSession session;
    return session;
}

bool AVAudioSession::setActive(bool active)
{
    m_Active = active;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Readers

std::shared_ptr<AVAssetReaderTrackOutput> AVAssetReaderTrackOutput::assetReaderTrackOutputWithTrack(
    const AVAssetTrack& track, uint32_t pixelFormat)
{
    auto output = std::make_shared<AVAssetReaderTrackOutput>();
    output->m_Track = track;
    output->m_PixelFormat = pixelFormat;
    return output;
}

CMSampleBufferRef AVAssetReaderTrackOutput::copyNextSampleBuffer()
{
    ++m_Copies;
    return m_Reader ? m_Reader->Next() : nullptr;
}

std::shared_ptr<AVAssetReader> AVAssetReader::assetReaderWithAsset(const AVURLAssetRef& asset, NSErrorRef* error)
{
    if (!asset)
    {
        if (error)
            *error = MakeError("Cannot Open", "No asset");
        return nullptr;
    }
    std::string reason;
    std::unique_ptr<MovieFile> movie = MovieFile::Open(asset->Location(), reason);
    if (!movie)
    {
        if (error)
            *error = MakeError("Cannot Open", reason);
        return nullptr;
    }
    auto reader = std::make_shared<AVAssetReader>();
    reader->m_Asset = asset;
    reader->m_Movie = std::move(movie);
    return reader;
}

AVAssetReader::~AVAssetReader()
{
    for (auto& output : m_Outputs)
        output->m_Reader = nullptr;
}

bool AVAssetReader::canAddOutput(const AVAssetReaderTrackOutputRef& output) const
{
    return output && !output->m_Reader && m_Status == AVAssetReaderStatusUnknown && output->m_Track.mediaType &&
           std::string(output->m_Track.mediaType) == AVMediaTypeVideo && output->m_Track.trackID == kVideoTrackID &&
           m_Movie->info().hasVideo && output->m_PixelFormat == kCVPixelFormatType_32BGRA;
}

void AVAssetReader::addOutput(const AVAssetReaderTrackOutputRef& output)
{
    if (!canAddOutput(output))
        return;
    output->m_Reader = this;
    m_Outputs.push_back(output);
}

bool AVAssetReader::startReading()
{
    if (m_Status != AVAssetReaderStatusUnknown)
        return m_Status == AVAssetReaderStatusReading;
    if (m_Outputs.empty())
    {
        m_Status = AVAssetReaderStatusFailed;
        m_Error = MakeError("Cannot start reading", "The reader has no output");
        return false;
    }
    m_Status = AVAssetReaderStatusReading;
    return true;
}

void AVAssetReader::cancelReading()
{
    if (m_Status == AVAssetReaderStatusReading || m_Status == AVAssetReaderStatusUnknown)
        m_Status = AVAssetReaderStatusCancelled;
}

CMSampleBufferRef AVAssetReader::Next()
{
    while (m_Status == AVAssetReaderStatusReading)
    {
        CVPixelBufferRef frame;
        CMTime time;
        std::string reason;
        switch (m_Movie->ReadVideoFrame(frame, time, reason))
        {
        case MovieFile::kEnd:
            m_Status = AVAssetReaderStatusCompleted;
            return nullptr;
        case MovieFile::kError:
            m_Status = AVAssetReaderStatusFailed;
            m_Error = MakeError("The operation could not be completed", reason);
            return nullptr;
        case MovieFile::kFrame:
            break;
        }
        if (CMTimeCompare(time, timeRange.start) < 0)
            continue;
        if (CMTimeIsValid(timeRange.duration))
        {
            const double end = CMTimeGetSeconds(timeRange.start) + CMTimeGetSeconds(timeRange.duration);
            if (CMTimeGetSeconds(time) >= end)
            {
                m_Status = AVAssetReaderStatusCompleted;
                return nullptr;
            }
        }
        return std::make_shared<CMSampleBuffer>(std::move(frame), time);
    }
    return nullptr;
}
} // namespace avf
