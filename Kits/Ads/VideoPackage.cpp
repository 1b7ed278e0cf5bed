#include "Kits/Ads/VideoPackage.h"

#include "Kits/UIKit/SystemLog.h"

namespace ads
{
namespace
{
const char* ResultName(ShowResult result)
{
    switch (result)
    {
    case ShowResult::Failed: return "failed";
    case ShowResult::Skipped: return "skipped";
    case ShowResult::Finished: return "finished";
    }
    return "?";
}
} // namespace

VideoPackage& VideoPackage::Shared()
{
    static VideoPackage package;
    return package;
}

void VideoPackage::Initialize(const std::string& gameId, bool testMode)
{
    m_Calls.push_back("initialize " + gameId + (testMode ? " test-mode on" : " test-mode off"));
    m_Initialized = true;
}

bool VideoPackage::IsReady(const std::string&) const
{
    return m_Initialized && m_VideoAvailable;
}

bool VideoPackage::Show(const std::string& placement, ResultCallback callback)
{
    m_Calls.push_back("show " + (placement.empty() ? std::string("default") : placement));
    if (!IsReady(placement) || IsShowing() || !callback) return false;
    m_Pending = std::move(callback);
    return true;
}

bool VideoPackage::Finish(ShowResult result)
{
    if (!m_Pending)
    {
        uikit::NSLog("ads: a video result (%s) came but no video is showing", ResultName(result));
        return false;
    }
    m_Calls.push_back(std::string("result ") + ResultName(result));
    // Taken first: the callback may show the next video.
    ResultCallback callback = std::move(m_Pending);
    m_Pending = nullptr;
    callback(result);
    return true;
}

void VideoPackage::Reset()
{
    *this = VideoPackage();
}
} // namespace ads
