#include "Managed/Game/Data/BannerSlot.h"

#include "Kits/Ads/BannerPackage.h"
#include "Kits/Qorvax/Text.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/TovraEngine/SceneManagement.h"

namespace Game
{
namespace
{
void InitializeUnlessInitialized()
{
    ads::BannerPackage& package = ads::BannerPackage::Shared();
    if (!package.IsInitialized()) package.Initialize();
}
} // namespace

qorvax::Dictionary<qorvax::String*, int32_t>* BannerSlot::Registry()
{
    if (s_Registry == nullptr) s_Registry = qorvax::New<qorvax::Dictionary<qorvax::String*, int32_t>>();
    return s_Registry;
}

qorvax::String* BannerSlot::SlotKey()
{
    const std::string scene = qorvax::StringToUTF8(TovraEngine::SceneManagement::SceneManager::GetActiveScene().get_name());
    return qorvax::StringNew(scene + Literals::kAdSlotSeparator + qorvax::StringToUTF8(get_gameObject()->get_name()));
}

void BannerSlot::Awake()
{
    InitializeUnlessInitialized();
}

void BannerSlot::Start()
{
    ads::BannerPackage& package = ads::BannerPackage::Shared();
    qorvax::String* key = SlotKey();
    int32_t banner = 0;
    if (!Registry()->TryGetValue(key, banner))
    {
        banner = package.CreateBanner(screenAnchor, bannerSize);
        if (banner == 0) return;
        Registry()->set_Item(key, banner);
    }
    if (package.IsLoaded(banner) && !package.IsOnScreen(banner)) package.Show(banner);
}

void BannerSlot::OnDestroy()
{
    int32_t banner = 0;
    if (!Registry()->TryGetValue(SlotKey(), banner)) return;
    ads::BannerPackage& package = ads::BannerPackage::Shared();
    if (package.IsLoaded(banner))
    {
        if (package.IsOnScreen(banner)) package.Hide(banner);
    }
    else
    {
        package.SetShowWhenLoaded(banner, false);
    }
}

void InterstitialOnStart::Awake()
{
    InitializeUnlessInitialized();
}

void InterstitialOnStart::Start()
{
    ads::BannerPackage::Shared().StartInterstitial();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::BannerSlot);
QORVAX_DESCRIBE_CLASS(Game::InterstitialOnStart);
