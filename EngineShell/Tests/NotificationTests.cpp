#include <gtest/gtest.h>

#include <functional>

#include "EngineShell/Notifications.h"
#include "EngineShell/PropertyListConversion.h"
#include "Kits/Qorvax/Dictionary.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Kits/Qorvax/Time.h"
#include "Kits/UIKit/PropertyList.h"
#include "Managed/TovraEngine/TovraException.h"

using namespace uikit;

namespace
{
class NotificationConversion : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qorvax::Initialize("Tests");
        qorvax::ClassOf<TovraEngine::TovraException>();
    }
};

ScriptingObjectPtr Engine(qorvax::Object* object)
{
    return reinterpret_cast<ScriptingObjectPtr>(object);
}

qorvax::Object* Kit(ScriptingObjectPtr object)
{
    return reinterpret_cast<qorvax::Object*>(object);
}

// "Class: message" of the managed exception the call raises, empty when it raises none.
std::string Raised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const qorvax::ManagedException& e)
    {
        return e.Get()->GetClass()->GetName() + ": " + e.Get()->GetMessage();
    }
    return {};
}

id Text(const char* text)
{
    return std::make_shared<NSString>(text);
}

id Nested(int levels, id innermost)
{
    for (int i = 0; i < levels; ++i)
        innermost = std::make_shared<NSArray>(std::vector<id>{innermost});
    return innermost;
}

// Levels of arrays above the first non-array value; -1 when the chain ends empty.
int Depth(const id& value)
{
    int depth = 0;
    const NSArray* array = As<NSArray>(value);
    for (; array != nullptr; array = As<NSArray>(array->objectAtIndex(0)))
    {
        if (array->count() == 0) return -1;
        ++depth;
    }
    return depth;
}

template <class T> T UnboxAs(qorvax::Object* boxed)
{
    return qorvax::UnboxValue<T>(boxed);
}
} // namespace

TEST_F(NotificationConversion, PlatformValuesBecomeManagedValuesOfTheirKind)
{
    NSDictionary::Entries inner{{"flag", NSNumber::WithBool(true)}};
    NSDictionary::Entries entries{
        {"bool", NSNumber::WithBool(false)},
        {"int", NSNumber::WithInt(-7)},
        {"long", NSNumber::WithLongLong(1LL << 40)},
        {"float", NSNumber::WithFloat(2.5f)},
        {"double", NSNumber::WithDouble(0.1)},
        {"text", Text("h\xC3\xA9llo")},
        {"data", std::make_shared<NSData>(std::vector<uint8_t>{0, 255, 0})},
        {"list", std::make_shared<NSArray>(std::vector<id>{Text("a"), NSNumber::WithInt(2)})},
        {"date", NSDate::dateWithTimeIntervalSinceReferenceDate(1.5)},
        {"inner", std::make_shared<NSDictionary>(inner)},
    };
    auto* table = static_cast<qorvax::Hashtable*>(Kit(NSDictionaryToHashtable(NSDictionary(entries))));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->get_Count(), 10);
    auto item = [&](const char* key) { return table->get_Item(qorvax::StringNew(std::string(key))); };

    EXPECT_EQ(item("bool")->GetClass()->GetFullName(), "System.Boolean");
    EXPECT_FALSE(UnboxAs<bool>(item("bool")));
    EXPECT_EQ(UnboxAs<int32_t>(item("int")), -7);
    EXPECT_EQ(UnboxAs<int64_t>(item("long")), 1LL << 40);
    EXPECT_EQ(UnboxAs<float>(item("float")), 2.5f);
    EXPECT_EQ(UnboxAs<double>(item("double")), 0.1);
    EXPECT_EQ(qorvax::StringToUTF8(static_cast<qorvax::String*>(item("text"))), "h\xC3\xA9llo");

    auto* bytes = static_cast<qorvax::ArrayList*>(item("data"));
    ASSERT_EQ(bytes->get_Count(), 3);
    EXPECT_EQ(bytes->get_Item(1)->GetClass()->GetFullName(), "System.Byte");
    EXPECT_EQ(UnboxAs<uint8_t>(bytes->get_Item(0)), 0);
    EXPECT_EQ(UnboxAs<uint8_t>(bytes->get_Item(1)), 255);

    auto* list = static_cast<qorvax::ArrayList*>(item("list"));
    ASSERT_EQ(list->get_Count(), 2);
    EXPECT_EQ(UnboxAs<int32_t>(list->get_Item(1)), 2);

    // 1.5 s after the reference date, in 100 ns ticks from the year 1.
    EXPECT_EQ(UnboxAs<qorvax::DateTime>(item("date")).get_Ticks(), kTicksAtReferenceDate + 15000000);
    EXPECT_EQ(item("inner")->GetClass()->GetFullName(), "System.Collections.Hashtable");
}

TEST_F(NotificationConversion, ManagedValuesBecomePlatformValuesOfTheirKind)
{
    auto* table = qorvax::New<qorvax::Hashtable>();
    auto key = [](const char* text) { return qorvax::StringNew(std::string(text)); };
    table->Add(key("int"), qorvax::BoxValue(int32_t(3)));
    table->Add(key("long"), qorvax::BoxValue(int64_t(-5)));
    table->Add(key("float"), qorvax::BoxValue(1.25f));
    table->Add(key("double"), qorvax::BoxValue(-0.5));
    table->Add(key("bool"), qorvax::BoxValue(true));
    table->Add(key("text"), key("words"));
    table->Add(key("skipped"), nullptr);
    auto* bytes = qorvax::New<qorvax::ArrayList>();
    for (uint8_t b : {uint8_t(0), uint8_t(7), uint8_t(0)})
        bytes->AddObject(qorvax::BoxValue(b));
    table->Add(key("bytes"), bytes);
    table->Add(key("empty"), qorvax::New<qorvax::ArrayList>());
    auto* mixed = qorvax::New<qorvax::ArrayList>();
    mixed->AddObject(key("x"));
    mixed->AddObject(nullptr);
    mixed->AddObject(qorvax::BoxValue(int32_t(9)));
    table->Add(key("mixed"), mixed);

    std::shared_ptr<const NSDictionary> dictionary = ManagedDictionaryToNSDictionary(Engine(table));
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(dictionary->count(), 9u) << "the pair with a null value is left out";
    const struct
    {
        const char* key;
        const char* type;
    } numbers[] = {{"int", "i"}, {"long", "q"}, {"float", "f"}, {"double", "d"}, {"bool", "c"}};
    for (const auto& number : numbers)
    {
        auto* value = As<NSNumber>(dictionary->objectForKey(number.key));
        ASSERT_NE(value, nullptr) << number.key;
        EXPECT_STREQ(value->objCType(), number.type) << number.key;
    }
    EXPECT_EQ(As<NSNumber>(dictionary->objectForKey("long"))->longLongValue(), -5);
    EXPECT_TRUE(As<NSNumber>(dictionary->objectForKey("bool"))->boolValue());
    EXPECT_EQ(As<NSString>(dictionary->objectForKey("text"))->UTF8String(), "words");
    ASSERT_NE(As<NSData>(dictionary->objectForKey("bytes")), nullptr);
    EXPECT_EQ(As<NSData>(dictionary->objectForKey("bytes"))->Bytes(), (std::vector<uint8_t>{0, 7, 0}));
    ASSERT_NE(As<NSArray>(dictionary->objectForKey("empty")), nullptr);
    EXPECT_EQ(As<NSArray>(dictionary->objectForKey("empty"))->count(), 0u);
    auto* converted = As<NSArray>(dictionary->objectForKey("mixed"));
    ASSERT_NE(converted, nullptr);
    ASSERT_EQ(converted->count(), 2u);
    EXPECT_EQ(As<NSNumber>(converted->objectAtIndex(1))->intValue(), 9);
}

TEST_F(NotificationConversion, UnsupportedValuesRaiseInTheCallingScript)
{
    const std::string invalid = "TovraException: Invalid key/value type.";
    auto key = [](const char* text) { return qorvax::StringNew(std::string(text)); };

    auto* numberKey = qorvax::New<qorvax::Hashtable>();
    numberKey->Add(qorvax::BoxValue(int32_t(1)), key("v"));
    EXPECT_EQ(Raised([&] { ManagedDictionaryToNSDictionary(Engine(numberKey)); }), invalid);

    auto* plainObject = qorvax::New<qorvax::Hashtable>();
    plainObject->Add(key("k"), qorvax::ObjectNew(qorvax::ClassOf<qorvax::Object>()));
    EXPECT_EQ(Raised([&] { ManagedDictionaryToNSDictionary(Engine(plainObject)); }), invalid);

    auto* notAllBytes = qorvax::New<qorvax::ArrayList>();
    notAllBytes->AddObject(qorvax::BoxValue(uint8_t(1)));
    notAllBytes->AddObject(qorvax::BoxValue(int32_t(2)));
    EXPECT_EQ(Raised([&] { ManagedToNSObject(Engine(notAllBytes)); }), invalid);
    EXPECT_EQ(Raised([&] { ManagedToNSObject(Engine(qorvax::BoxValue(int16_t(3)))); }), invalid);
    // A platform object that is no property-list value.
    NSDictionary::Entries odd{{"n", std::make_shared<UILocalNotification>()}};
    EXPECT_EQ(Raised([&] { NSDictionaryToHashtable(NSDictionary(odd)); }), invalid);

    // The notification keeps the user info it had when a new one cannot be converted.
    LocalNotificationWrapper* wrapper = LocalNotificationCreate();
    auto* good = qorvax::New<qorvax::Hashtable>();
    good->Add(key("a"), qorvax::BoxValue(int32_t(1)));
    LocalNotificationSetUserInfo(wrapper, Engine(good));
    EXPECT_EQ(Raised([&] { LocalNotificationSetUserInfo(wrapper, Engine(plainObject)); }), invalid);
    auto* kept = static_cast<qorvax::Hashtable*>(Kit(LocalNotificationGetUserInfo(wrapper)));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->get_Count(), 1);
    LocalNotificationRelease(wrapper);
}

TEST_F(NotificationConversion, DatesRoundTripTo100Nanoseconds)
{
    const int64_t ticks[] = {
        kTicksAtReferenceDate,                    // the reference date itself
        kTicksAtReferenceDate + 1,                // one tick after
        kTicksAtReferenceDate - 1,                // one tick before
        638400000000000001LL,                     // 2024, odd tick
        kTicksAtReferenceDate + 7777777777777777, // far ahead, all digits used
        kTicksAtReferenceDate - 7777777777777777, // as far back
    };
    // (Seconds in a double keep whole ticks within about 28 years of the reference date.)
    for (int64_t t : ticks)
    {
        qorvax::DateTime utc = qorvax::DateTime::FromTicks(t, qorvax::DateTimeKind::Utc);
        id date = ManagedToNSObject(Engine(qorvax::BoxValue(utc)));
        ASSERT_NE(As<NSDate>(date), nullptr);
        qorvax::Object* back = Kit(NSObjectToManaged(date));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(UnboxAs<qorvax::DateTime>(back).get_Ticks(), t) << t;
    }
    // Fractions of a tick are cut toward zero; beyond the years a DateTime holds, dates are clamped.
    EXPECT_EQ(TicksFromReferenceSeconds(1.5e-7), 1);
    EXPECT_EQ(TicksFromReferenceSeconds(-1.5e-7), -1);
    EXPECT_EQ(TicksFromReferenceSeconds(1e300), 3155378975999999999LL - kTicksAtReferenceDate);
    EXPECT_EQ(TicksFromReferenceSeconds(-1e300), -kTicksAtReferenceDate);
}

TEST_F(NotificationConversion, NestingDeeperThanTenLevelsIsLeftOut)
{
    // Level 1 is the value converted; ten levels keep the innermost value, eleven drop it.
    auto toManagedAndBack = [](const id& value) { return ManagedToNSObject(NSObjectToManaged(value)); };
    EXPECT_EQ(Depth(toManagedAndBack(Nested(9, Text("deep")))), 9);
    EXPECT_EQ(Depth(toManagedAndBack(Nested(10, Text("deep")))), -1);

    // A managed list holding itself stops at the limit instead of recursing without end.
    auto* loop = qorvax::New<qorvax::ArrayList>();
    loop->AddObject(loop);
    id converted = ManagedToNSObject(Engine(loop));
    EXPECT_EQ(Depth(converted), -1);
}

TEST(RemoteNotificationPayload, ParsesTheApsDictionaryAndKeepsTheRestAsUserInfo)
{
    struct Case
    {
        const char* plist;
        const char* body;
        bool hasAction;
        int badge;
        const char* sound;
        size_t userInfoCount; // 0: no user info
    };
    const Case cases[] = {
        {"<dict><key>aps</key><dict><key>alert</key><string>Hi</string></dict></dict>", "Hi", true, 0, "", 0},
        {"<dict><key>aps</key><dict><key>alert</key><dict><key>body</key><string>B</string><key>show-view</key>"
         "<false/></dict><key>badge</key><integer>4</integer><key>sound</key><string>ding</string></dict></dict>",
         "B", false, 4, "ding", 0},
        {"<dict><key>aps</key><dict><key>badge</key><string>7</string></dict><key>id</key><integer>1</integer>"
         "<key>x</key><array/></dict>",
         "", true, 7, "", 2},
        // An "aps" of the wrong kind counts as absent; so do entries of the wrong kind inside it.
        {"<dict><key>aps</key><string>nope</string></dict>", "", true, 0, "", 0},
        {"<dict><key>aps</key><dict><key>alert</key><integer>3</integer><key>sound</key><true/></dict></dict>", "",
         true, 0, "", 0},
        {"<dict><key>only</key><string>v</string></dict>", "", true, 0, "", 1},
    };
    for (const Case& c : cases)
    {
        std::string text = std::string("<plist>") + c.plist + "</plist>";
        std::string error;
        id payload = ReadPropertyList(text.data(), text.size(), &error);
        ASSERT_NE(As<NSDictionary>(payload), nullptr) << error;
        RemoteNotificationRecord record = ParseRemoteNotificationPayload(*As<NSDictionary>(payload));
        EXPECT_EQ(record.alertBody, c.body) << c.plist;
        EXPECT_EQ(record.hasAction, c.hasAction) << c.plist;
        EXPECT_EQ(record.badge, c.badge) << c.plist;
        EXPECT_EQ(record.soundName, c.sound) << c.plist;
        EXPECT_EQ(record.userInfo != nullptr ? record.userInfo->count() : 0u, c.userInfoCount) << c.plist;
        EXPECT_EQ(record.userInfo == nullptr, c.userInfoCount == 0) << c.plist;
    }
}

TEST_F(NotificationConversion, ReceivedNotificationsAreKeptInArrivalOrderAsCopies)
{
    ClearReceivedNotifications();
    UILocalNotification first;
    first.alertBody = std::make_shared<NSString>("one");
    RecordReceivedLocalNotification(first);
    first.alertBody = std::make_shared<NSString>("two");
    RecordReceivedLocalNotification(first);
    ASSERT_EQ(GetReceivedLocalNotificationCount(), 2);
    LocalNotificationWrapper* a = CopyReceivedLocalNotification(0);
    LocalNotificationWrapper* b = CopyReceivedLocalNotification(0);
    EXPECT_STREQ(LocalNotificationGetAlertBody(a), "one");
    LocalNotificationSetAlertBody(a, "changed");
    EXPECT_STREQ(LocalNotificationGetAlertBody(b), "one") << "each copy has its own notification";
    EXPECT_EQ(CopyReceivedLocalNotification(2), nullptr);
    LocalNotificationRelease(a);
    LocalNotificationRelease(b);

    NSDictionary::Entries payload{{"aps", std::make_shared<NSDictionary>(NSDictionary::Entries{{"alert", Text("hey")}})},
                                  {"level", NSNumber::WithInt(3)}};
    RecordReceivedRemoteNotification(NSDictionary(payload));
    ASSERT_EQ(GetReceivedRemoteNotificationCount(), 1);
    RemoteNotificationRecord* record = CopyReceivedRemoteNotification(0);
    EXPECT_STREQ(RemoteNotificationGetAlertBody(record), "hey");
    auto* userInfo = static_cast<qorvax::Hashtable*>(Kit(RemoteNotificationGetUserInfo(record)));
    ASSERT_NE(userInfo, nullptr);
    EXPECT_EQ(UnboxAs<int32_t>(userInfo->get_Item(qorvax::StringNew(std::string("level")))), 3);
    RemoteNotificationRelease(record);

    EXPECT_EQ(GetRemoteNotificationError(), "unknown error");
    NSError error("The network is down.");
    SetRemoteNotificationError(&error);
    EXPECT_EQ(GetRemoteNotificationError(), "The network is down.");
    EXPECT_EQ(GetRemoteNotificationDeviceToken(), nullptr);
    auto token = std::make_shared<const NSData>(std::vector<uint8_t>{1, 2, 3});
    SetRemoteNotificationDeviceToken(token);
    ASSERT_NE(GetRemoteNotificationDeviceToken(), nullptr);
    EXPECT_NE(GetRemoteNotificationDeviceToken(), token) << "the token is copied";
    EXPECT_EQ(GetRemoteNotificationDeviceToken()->Bytes(), token->Bytes());
    ClearReceivedNotifications();
}

TEST(LocalNotificationWrapper, PropertiesPassThroughAndCalendarsMapToNumbers)
{
    LocalNotificationWrapper* wrapper = LocalNotificationCreate();
    EXPECT_EQ(LocalNotificationGetAlertBody(wrapper), nullptr) << "never set: null, not empty";
    LocalNotificationSetAlertBody(wrapper, "wake");
    LocalNotificationSetAlertBody(wrapper, nullptr);
    EXPECT_EQ(LocalNotificationGetAlertBody(wrapper), nullptr);
    LocalNotificationSetFireDate(wrapper, 12345.25);
    EXPECT_EQ(LocalNotificationGetFireDate(wrapper), 12345.25);
    LocalNotificationSetTimeZone(wrapper, "Europe/Paris");
    EXPECT_STREQ(LocalNotificationGetTimeZone(wrapper), "Europe/Paris");
    LocalNotificationSetTimeZone(wrapper, nullptr);
    EXPECT_EQ(LocalNotificationGetTimeZone(wrapper), nullptr);
    EXPECT_TRUE(LocalNotificationGetHasAction(wrapper));
    EXPECT_STREQ(LocalNotificationDefaultSoundName(), "UILocalNotificationDefaultSoundName");

    // No repeat calendar set: the current (Gregorian) calendar's number.
    EXPECT_EQ(LocalNotificationGetRepeatCalendar(wrapper), 0);
    LocalNotificationSetRepeatCalendar(wrapper, 10);
    EXPECT_EQ(LocalNotificationGetRepeatCalendar(wrapper), 10);
    for (int outside : {11, -1, 1000})
    {
        LocalNotificationSetRepeatCalendar(wrapper, outside);
        EXPECT_EQ(LocalNotificationGetRepeatCalendar(wrapper), 10) << outside;
    }
    EXPECT_STREQ(CalendarIdentifierForNumber(3), NSHebrewCalendar);
    EXPECT_EQ(CalendarNumberForIdentifier("coptic"), 0);

    LocalNotificationWrapper* copy = LocalNotificationCopy(wrapper);
    LocalNotificationSetApplicationIconBadgeNumber(wrapper, 5);
    EXPECT_EQ(LocalNotificationGetApplicationIconBadgeNumber(copy), 0);
    EXPECT_EQ(LocalNotificationGetRepeatCalendar(copy), 10);
    LocalNotificationRelease(copy);
    LocalNotificationRelease(wrapper);

    // A system without the class: getters answer null or zero, setters do nothing.
    SetLocalNotificationClassAvailable(false);
    LocalNotificationWrapper* empty = LocalNotificationCreate();
    SetLocalNotificationClassAvailable(true);
    EXPECT_EQ(empty->notification, nullptr);
    LocalNotificationSetAlertBody(empty, "x");
    LocalNotificationSetFireDate(empty, 9.0);
    LocalNotificationSetHasAction(empty, true);
    EXPECT_EQ(LocalNotificationGetAlertBody(empty), nullptr);
    EXPECT_EQ(LocalNotificationGetFireDate(empty), 0.0);
    EXPECT_FALSE(LocalNotificationGetHasAction(empty));
    EXPECT_EQ(LocalNotificationGetRepeatCalendar(empty), 0);
    EXPECT_EQ(LocalNotificationGetUserInfo(empty), nullptr);
    LocalNotificationRelease(empty);
}
