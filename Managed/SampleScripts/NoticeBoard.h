#pragma once
// A sample script: prints the device's vendor identifier, every local notification the application
// receives (alert body, fire date in UTC, user info by key) and the banner ad's load and click, and
// quits once it has seen a notification, a load and a click.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Kits/Qorvax/Dictionary.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/iOSAdsAndNotifications.h"

namespace SampleScripts
{
class NoticeBoard : public TovraEngine::QorvaxBehaviour
{
public:
    void Start()
    {
        using TovraEngine::iOS::ADBannerView;
        std::printf("NoticeBoard: vendor identifier %s\n",
                    qorvax::StringToUTF8(TovraEngine::iOS::Device::get_vendorIdentifier()).c_str());
        ADBannerView::add_onBannerWasLoaded(Handler<TovraEngine::iOS::BannerWasLoadedDelegate>("BannerLoaded"));
        ADBannerView::add_onBannerWasClicked(Handler<TovraEngine::iOS::BannerWasClickedDelegate>("BannerClicked"));
        std::fflush(stdout);
    }

    void Update()
    {
        using TovraEngine::iOS::NotificationServices;
        for (; s_Notices < NotificationServices::get_localNotificationCount(); ++s_Notices)
            Print(*NotificationServices::GetLocalNotification(s_Notices));
        if (s_Notices > 0 && s_Loads > 0 && s_Clicks > 0 && !s_Quitting)
        {
            s_Quitting = true;
            std::printf("NoticeBoard: all seen\n");
            std::fflush(stdout);
            TovraEngine::Application::Quit();
        }
    }

    static void BannerLoaded()
    {
        ++s_Loads;
        std::printf("NoticeBoard: banner loaded\n");
        std::fflush(stdout);
    }
    static void BannerClicked()
    {
        ++s_Clicks;
        std::printf("NoticeBoard: banner clicked\n");
        std::fflush(stdout);
    }

    static inline int32_t s_Notices = 0;
    static inline int32_t s_Loads = 0;
    static inline int32_t s_Clicks = 0;
    static inline bool s_Quitting = false;

    QORVAX_CLASS(NoticeBoard, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "NoticeBoard")
    {
        c.StaticField("notices", &NoticeBoard::s_Notices, qorvax::kFieldPrivate);
        c.StaticField("loads", &NoticeBoard::s_Loads, qorvax::kFieldPrivate);
        c.StaticField("clicks", &NoticeBoard::s_Clicks, qorvax::kFieldPrivate);
        c.StaticField("quitting", &NoticeBoard::s_Quitting, qorvax::kFieldPrivate);
        c.Method("Start", &NoticeBoard::Start);
        c.Method("Update", &NoticeBoard::Update);
        c.Method("BannerLoaded", &NoticeBoard::BannerLoaded);
        c.Method("BannerClicked", &NoticeBoard::BannerClicked);
    }

private:
    template <class Delegate> static Delegate* Handler(const char* method)
    {
        return static_cast<Delegate*>(
            qorvax::DelegateCreate(qorvax::ClassOf<Delegate>(), nullptr, qorvax::ClassOf<NoticeBoard>()->GetMethod(method)));
    }

    // The fire date comes in UTC ticks, of unspecified kind.
    static void Print(TovraEngine::iOS::LocalNotification& notification)
    {
        qorvax::String* body = notification.get_alertBody();
        const qorvax::DateTime fire = notification.get_fireDate();
        std::vector<std::pair<std::string, std::string>> info;
        if (auto* table = static_cast<qorvax::Hashtable*>(notification.get_userInfo()))
            for (const auto& entry : table->m_Store.entries)
                if (entry.hash >= 0)
                    info.emplace_back(qorvax::StringToUTF8(entry.key->ToString()),
                                      entry.value != nullptr ? qorvax::StringToUTF8(entry.value->ToString()) : "null");
        std::sort(info.begin(), info.end());
        std::string infoText;
        for (const auto& [key, value] : info)
            infoText += (infoText.empty() ? "" : ", ") + key + "=" + value;
        std::printf("NoticeBoard: notification \"%s\" fires %04d-%02d-%02d %02d:%02d:%02d UTC, user info {%s}\n",
                    body != nullptr ? qorvax::StringToUTF8(body).c_str() : "(none)", fire.get_Year(), fire.get_Month(),
                    fire.get_Day(), fire.get_Hour(), fire.get_Minute(), fire.get_Second(), infoText.c_str());
        std::fflush(stdout);
    }
};
} // namespace SampleScripts
