#pragma once
// The video-advertising package without an ad network: a video is ready once the package is
// initialised, shown for a placement with a result callback, and the viewer's outcome (watched
// to the end, skipped, failed) comes from a test or from the event file's "ad-video" lines,
// between frames. Every call is recorded as one line.
#include <functional>
#include <string>
#include <vector>

namespace ads
{
// As the package reports them to the callback.
enum class ShowResult
{
    Failed = 0,
    Skipped = 1,
    Finished = 2,
};

class VideoPackage
{
public:
    using ResultCallback = std::function<void(ShowResult)>;

    static VideoPackage& Shared();

    // Whether the running platform is supported (scripted; true unless a test says otherwise).
    bool IsSupported() const { return m_Supported; }
    void SetSupported(bool supported) { m_Supported = supported; }

    bool IsInitialized() const { return m_Initialized; }
    void Initialize(const std::string& gameId, bool testMode);

    // A video is ready for the placement (empty: the default one) once initialised, unless a
    // test made none available.
    bool IsReady(const std::string& placement = "") const;
    void SetVideoAvailable(bool available) { m_VideoAvailable = available; }
    bool IsShowing() const { return static_cast<bool>(m_Pending); }

    // Starts the video; the callback hears its one result later. False when none is ready or one
    // is showing (the callback is then never called).
    bool Show(const std::string& placement, ResultCallback callback);

    // The viewer's outcome of the video showing: its callback runs once. False (logged) when no
    // video is showing.
    bool Finish(ShowResult result);

    const std::vector<std::string>& Calls() const { return m_Calls; }
    void Reset();

private:
    bool m_Supported = true;
    bool m_Initialized = false;
    bool m_VideoAvailable = true;
    ResultCallback m_Pending;
    std::vector<std::string> m_Calls;
};
} // namespace ads
