#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Kits/UIKit/Foundation.h"

// Local notifications and what they are made of: calendars, time zones and the error a failed
// remote-notification registration reports.
namespace uikit
{
extern const char* const NSGregorianCalendar;
extern const char* const NSBuddhistCalendar;
extern const char* const NSChineseCalendar;
extern const char* const NSHebrewCalendar;
extern const char* const NSIslamicCalendar;
extern const char* const NSIslamicCivilCalendar;
extern const char* const NSJapaneseCalendar;
extern const char* const NSRepublicOfChinaCalendar;
extern const char* const NSPersianCalendar;
extern const char* const NSIndianCalendar;
extern const char* const NSISO8601Calendar;

class NSCalendar : public NSObject
{
public:
    explicit NSCalendar(std::string identifier) : m_Identifier(std::move(identifier)) {}
    static std::shared_ptr<const NSCalendar> calendarWithIdentifier(const std::string& identifier);
    // The user's calendar: Gregorian here.
    static std::shared_ptr<const NSCalendar> currentCalendar();
    const std::string& calendarIdentifier() const { return m_Identifier; }

private:
    std::string m_Identifier;
};

class NSTimeZone : public NSObject
{
public:
    explicit NSTimeZone(std::string name) : m_Name(std::move(name)) {}
    // Null for an empty name.
    static std::shared_ptr<const NSTimeZone> timeZoneWithName(const std::string& name);
    const std::string& name() const { return m_Name; }

private:
    std::string m_Name;
};

class NSError : public NSObject
{
public:
    explicit NSError(std::string description, std::string failureReason = {})
        : m_Description(std::move(description)), m_FailureReason(std::move(failureReason)) {}
    // Empty when the error carries no description.
    const std::string& localizedDescription() const { return m_Description; }
    // Empty when the error names no reason.
    const std::string& localizedFailureReason() const { return m_FailureReason; }

private:
    std::string m_Description;
    std::string m_FailureReason;
};

extern const char* const UILocalNotificationDefaultSoundName;

// A notification the system shows at its fire date. Plain properties; copies are independent.
class UILocalNotification : public NSObject
{
public:
    std::shared_ptr<const NSDate> fireDate;
    std::shared_ptr<const NSTimeZone> timeZone;
    uint64_t repeatInterval = 0; // calendar units
    std::shared_ptr<const NSCalendar> repeatCalendar;
    std::shared_ptr<const NSString> alertBody;
    std::shared_ptr<const NSString> alertAction;
    bool hasAction = true;
    std::shared_ptr<const NSString> alertLaunchImage;
    int64_t applicationIconBadgeNumber = 0;
    std::shared_ptr<const NSString> soundName;
    std::shared_ptr<const NSDictionary> userInfo;
};

// A notification from a dictionary of its properties by name: "fireDate" (a date), "timeZone",
// "alertBody", "alertAction", "alertLaunchImage", "soundName" (strings), "hasAction" (a boolean),
// "applicationIconBadgeNumber", "repeatInterval" (integers), "userInfo" (a dictionary). Null with
// the reason in `error` for another key or a value of another kind.
std::shared_ptr<UILocalNotification> LocalNotificationFromDictionary(const NSDictionary& properties, std::string* error);

// Whether the system offers the local-notification class; systems before it do not. Tests turn it off.
bool LocalNotificationClassAvailable();
void SetLocalNotificationClassAvailable(bool available);
} // namespace uikit
