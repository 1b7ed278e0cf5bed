// Local and remote notifications and the vendor identifier as scripts see them: the managed
// objects over their native wrappers, the fire date's conversion and the received list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "EngineShell/Notifications.h"
#include "Kits/Qorvax/Dictionary.h"
#include "Kits/Qorvax/Heap.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Kits/Qorvax/Time.h"
#include "Kits/UIKit/PropertyList.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Managed/TovraEngine/iOSAdsAndNotifications.h"
#include "Platform/iOS/DeviceInfo.h"

using TovraEngine::iOS::CalendarIdentifier;
using TovraEngine::iOS::CalendarUnit;
using TovraEngine::iOS::Device;
using TovraEngine::iOS::LocalNotification;
using TovraEngine::iOS::NotificationServices;
using TovraEngine::iOS::RemoteNotification;

namespace
{
std::optional<std::string> NoticeText(qorvax::String* text)
{
    if (text == nullptr) return std::nullopt;
    return qorvax::StringToUTF8(text);
}

qorvax::String* NoticeString(const char* text)
{
    return qorvax::StringNew(std::string(text));
}

qorvax::Object* NoticeLookup(qorvax::Object* dictionary, const char* key)
{
    return static_cast<qorvax::Hashtable*>(dictionary)->get_Item(NoticeString(key));
}

constexpr int64_t kNoticeTicksOf2001 = 631139040000000000;

// Sets the process's zone rule for the life of the object.
class ScopedNoticeTimeZone
{
public:
    explicit ScopedNoticeTimeZone(const char* rule)
    {
        if (const char* old = std::getenv("TZ")) m_Saved = old;
        setenv("TZ", rule, 1);
        tzset();
    }
    ~ScopedNoticeTimeZone()
    {
        if (m_Saved) setenv("TZ", m_Saved->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_Saved;
};

class ScriptNotifications : public testing::Test
{
protected:
    void SetUp() override
    {
        managed_api_tests::EnsureManagedRuntime();
        ClearReceivedNotifications();
    }
    void TearDown() override { ClearReceivedNotifications(); }
};

TEST_F(ScriptNotifications, PropertiesCrossAsManagedValuesAndNullClearsText)
{
    auto* notification = qorvax::New<LocalNotification>();
    ASSERT_NE(notification->notificationWrapper.value, 0) << "the constructor makes the wrapper";
    EXPECT_EQ(NoticeText(notification->get_alertBody()), std::nullopt) << "never set reads null, not empty";

    notification->set_alertBody(NoticeString("Your crops are ready"));
    notification->set_alertAction(NoticeString("Harvest"));
    notification->set_alertLaunchImage(NoticeString("Farm.png"));
    notification->set_soundName(NoticeString("moo.caf"));
    notification->set_timeZone(NoticeString("Europe/Oslo"));
    notification->set_hasAction(false);
    notification->set_applicationIconBadgeNumber(7);
    notification->set_repeatInterval(CalendarUnit::Week);
    notification->set_repeatCalendar(CalendarIdentifier::HebrewCalendar);
    EXPECT_EQ(NoticeText(notification->get_alertBody()), "Your crops are ready");
    EXPECT_EQ(NoticeText(notification->get_alertAction()), "Harvest");
    EXPECT_EQ(NoticeText(notification->get_alertLaunchImage()), "Farm.png");
    EXPECT_EQ(NoticeText(notification->get_soundName()), "moo.caf");
    EXPECT_EQ(NoticeText(notification->get_timeZone()), "Europe/Oslo");
    EXPECT_FALSE(notification->get_hasAction());
    EXPECT_EQ(notification->get_applicationIconBadgeNumber(), 7);
    EXPECT_EQ(notification->get_repeatInterval(), CalendarUnit::Week);
    EXPECT_EQ(notification->get_repeatCalendar(), CalendarIdentifier::HebrewCalendar);
    EXPECT_EQ(NoticeText(LocalNotification::get_defaultSoundName()), LocalNotificationDefaultSoundName());

    notification->set_alertBody(nullptr);
    notification->set_timeZone(nullptr);
    EXPECT_EQ(NoticeText(notification->get_alertBody()), std::nullopt);
    EXPECT_EQ(NoticeText(notification->get_timeZone()), std::nullopt);

    EXPECT_EQ(notification->get_userInfo(), nullptr);
    auto* info = qorvax::New<qorvax::Hashtable>();
    info->Add(NoticeString("level"), qorvax::BoxValue(int32_t(12)));
    notification->set_userInfo(info);
    qorvax::Object* read = notification->get_userInfo();
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read, info) << "the getter builds a new table";
    EXPECT_EQ(qorvax::UnboxValue<int32_t>(NoticeLookup(read, "level")), 12);

    auto* bad = qorvax::New<qorvax::Hashtable>();
    bad->Add(qorvax::BoxValue(int32_t(1)), NoticeString("number keys cannot cross"));
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([&] { notification->set_userInfo(bad); }),
              "TovraEngine.TovraException");
    EXPECT_EQ(qorvax::UnboxValue<int32_t>(NoticeLookup(notification->get_userInfo(), "level")), 12);

    // The finaliser frees the wrapper once; a second run finds the field cleared.
    notification->Finalize();
    EXPECT_EQ(notification->notificationWrapper.value, 0);
    notification->Finalize();
    EXPECT_EQ(NoticeText(notification->get_alertBody()), std::nullopt) << "a destroyed notification reads null";
    notification->set_applicationIconBadgeNumber(3);
    EXPECT_EQ(notification->get_applicationIconBadgeNumber(), 0);
}

TEST_F(ScriptNotifications, FireDateIsAnInstantOfUnspecifiedKind)
{
    auto* notification = qorvax::New<LocalNotification>();
    EXPECT_EQ(LocalNotification::s_ReferenceDateTicks, kNoticeTicksOf2001);
    const qorvax::DateTime none = notification->get_fireDate();
    EXPECT_EQ(none.get_Ticks(), kNoticeTicksOf2001) << "no date reads 2001-01-01 00:00:00";
    EXPECT_EQ(none.get_Kind(), qorvax::DateTimeKind::Unspecified);

    // A zone rule with daylight saving: five hours behind UTC in winter, four in summer.
    ScopedNoticeTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
    struct Case
    {
        int month, day, hour;
        int utcHour;
    };
    for (const Case& c : {Case{1, 15, 12, 17}, Case{3, 7, 23, 4}, Case{3, 9, 12, 16}, Case{7, 1, 20, 0}})
    {
        SCOPED_TRACE(testing::Message() << c.month << "-" << c.day << " " << c.hour);
        const qorvax::DateTime local = qorvax::DateTime::Create(2026, c.month, c.day, c.hour, 30, 0, qorvax::DateTimeKind::Local);
        notification->set_fireDate(local);
        const qorvax::DateTime read = notification->get_fireDate();
        EXPECT_EQ(read.get_Kind(), qorvax::DateTimeKind::Unspecified);
        EXPECT_EQ(read.get_Ticks(), local.ToUniversalTime().get_Ticks());
        EXPECT_EQ(read.get_Hour(), c.utcHour);
        EXPECT_EQ(read.get_Minute(), 30);
    }

    // A UTC value is kept as it is, to the 100 ns; smaller fractions of the stored seconds drop.
    const qorvax::DateTime utc = qorvax::DateTime::FromTicks(kNoticeTicksOf2001 + 123456789, qorvax::DateTimeKind::Utc);
    notification->set_fireDate(utc);
    EXPECT_EQ(notification->get_fireDate().get_Ticks(), utc.get_Ticks());
    LocalNotificationSetFireDate(reinterpret_cast<LocalNotificationWrapper*>(notification->notificationWrapper.value),
                                 1.00000009);
    EXPECT_EQ(notification->get_fireDate().get_Ticks(), kNoticeTicksOf2001 + 10000000);
    notification->Finalize();
}

TEST_F(ScriptNotifications, ReceivedNotificationsComeAsSeparateObjects)
{
    EXPECT_EQ(NotificationServices::get_localNotificationCount(), 0);
    EXPECT_EQ(NotificationServices::get_localNotifications()->Length(), 0);
    uikit::UILocalNotification received;
    received.alertBody = std::make_shared<uikit::NSString>("Come back");
    RecordReceivedLocalNotification(received);
    received.alertBody = std::make_shared<uikit::NSString>("Second");
    RecordReceivedLocalNotification(received);
    ASSERT_EQ(NotificationServices::get_localNotificationCount(), 2);

    LocalNotification* a = NotificationServices::GetLocalNotification(0);
    LocalNotification* b = NotificationServices::GetLocalNotification(0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_NE(a->notificationWrapper.value, b->notificationWrapper.value);
    a->set_alertBody(NoticeString("changed"));
    EXPECT_EQ(NoticeText(b->get_alertBody()), "Come back");

    auto* all = NotificationServices::get_localNotifications();
    ASSERT_EQ(all->Length(), 2);
    EXPECT_EQ(NoticeText((*all)[1]->get_alertBody()), "Second");

    for (int index : {-1, 2})
        EXPECT_EQ(managed_api_tests::RaisedExceptionClass([&] { NotificationServices::GetLocalNotification(index); }),
                  "TovraEngine.TovraException")
            << index;
    for (LocalNotification* n : {a, b, (*all)[0], (*all)[1]})
        n->Finalize();
}

TEST_F(ScriptNotifications, RemoteNotificationReadsItsRecord)
{
    using uikit::NSDictionary;
    NSDictionary::Entries aps{{"alert", std::make_shared<uikit::NSString>("Raid at dawn")},
                              {"badge", uikit::NSNumber::WithInt(4)},
                              {"sound", std::make_shared<uikit::NSString>("horn.caf")}};
    struct Case
    {
        bool withUserInfo;
    };
    for (const Case& c : {Case{true}, Case{false}})
    {
        NSDictionary::Entries payload{{"aps", std::make_shared<NSDictionary>(aps)}};
        if (c.withUserInfo) payload["clan"] = std::make_shared<uikit::NSString>("north");
        auto* remote = qorvax::New<RemoteNotification>();
        remote->notificationWrapper.value =
            reinterpret_cast<intptr_t>(new RemoteNotificationRecord(ParseRemoteNotificationPayload(NSDictionary(payload))));
        EXPECT_EQ(NoticeText(remote->get_alertBody()), "Raid at dawn");
        EXPECT_TRUE(remote->get_hasAction());
        EXPECT_EQ(remote->get_applicationIconBadgeNumber(), 4);
        EXPECT_EQ(NoticeText(remote->get_soundName()), "horn.caf");
        qorvax::Object* info = remote->get_userInfo();
        if (c.withUserInfo)
        {
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(NoticeText(static_cast<qorvax::String*>(NoticeLookup(info, "clan"))), "north");
        }
        else
            EXPECT_EQ(info, nullptr) << "a payload with only \"aps\" has no user info";
        remote->Finalize();
        EXPECT_EQ(remote->notificationWrapper.value, 0);
        remote->Finalize();
    }
}

TEST(ScriptDevice, VendorIdentifierIsOneUuidText)
{
    managed_api_tests::EnsureManagedRuntime();
    const std::optional<std::string> first = NoticeText(Device::get_vendorIdentifier());
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, GetVendorIdentifier());
    EXPECT_EQ(NoticeText(Device::get_vendorIdentifier()), first);
}
} // namespace
