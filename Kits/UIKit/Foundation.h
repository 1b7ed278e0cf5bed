#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The value objects of the platform: text, numbers, data, dates, arrays and dictionaries. They
// are immutable and shared; `id` is a shared reference, null standing for nil.
namespace uikit
{
class NSObject
{
public:
    virtual ~NSObject() = default;
};
using id = std::shared_ptr<const NSObject>;

template <class T> const T* As(const id& object)
{
    return dynamic_cast<const T*>(object.get());
}

class NSString : public NSObject
{
public:
    explicit NSString(std::string utf8) : m_UTF8(std::move(utf8)) {}
    // Null for bytes that are not valid UTF-8 (as the platform's initialiser answers nil).
    static std::shared_ptr<const NSString> WithUTF8(const char* bytes, size_t length);
    static std::shared_ptr<const NSString> WithUTF8(const char* text);
    const std::string& UTF8String() const { return m_UTF8; }

private:
    std::string m_UTF8;
};
using NSStringRef = std::shared_ptr<const NSString>;

bool IsValidUTF8(const char* bytes, size_t length);

// A number keeps the type encoding it was made with: 'c' char (and booleans), 's' short,
// 'i' int, 'q' long long, 'f' float, 'd' double.
class NSNumber : public NSObject
{
public:
    static std::shared_ptr<const NSNumber> WithInt(int32_t value);
    static std::shared_ptr<const NSNumber> WithLongLong(int64_t value);
    static std::shared_ptr<const NSNumber> WithFloat(float value);
    static std::shared_ptr<const NSNumber> WithDouble(double value);
    static std::shared_ptr<const NSNumber> WithBool(bool value);

    const char* objCType() const { return m_Type; }
    bool IsBoolean() const { return m_Boolean; }
    int32_t intValue() const;
    int64_t longLongValue() const;
    float floatValue() const { return float(doubleValue()); }
    double doubleValue() const;
    bool boolValue() const { return IsFloating() ? m_Real != 0 : m_Integer != 0; }
    bool IsFloating() const { return m_Type[0] == 'f' || m_Type[0] == 'd'; }

private:
    NSNumber(const char* type, int64_t integer, double real, bool boolean)
        : m_Type(type), m_Integer(integer), m_Real(real), m_Boolean(boolean) {}
    const char* m_Type;
    int64_t m_Integer;
    double m_Real;
    bool m_Boolean;
};

class NSData : public NSObject
{
public:
    explicit NSData(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}
    const uint8_t* bytes() const { return m_Bytes.data(); }
    uint64_t length() const { return m_Bytes.size(); }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

// A moment as seconds since the reference date, 2001-01-01 00:00:00 UTC (fractions kept).
class NSDate : public NSObject
{
public:
    explicit NSDate(double secondsSinceReferenceDate) : m_Seconds(secondsSinceReferenceDate) {}
    static std::shared_ptr<const NSDate> dateWithTimeIntervalSinceReferenceDate(double seconds);
    // "yyyy-MM-ddTHH:mm:ssZ" (years 1 to 9999, as property lists write dates); null for other text.
    static std::shared_ptr<const NSDate> WithISO8601(const std::string& text);
    double timeIntervalSinceReferenceDate() const { return m_Seconds; }
    // The property-list form: whole seconds, rounded down.
    std::string ISO8601Text() const;

private:
    double m_Seconds;
};

class NSArray : public NSObject
{
public:
    explicit NSArray(std::vector<id> items) : m_Items(std::move(items)) {}
    const std::vector<id>& Items() const { return m_Items; }
    size_t count() const { return m_Items.size(); }
    id objectAtIndex(size_t index) const { return index < m_Items.size() ? m_Items[index] : nullptr; }

private:
    std::vector<id> m_Items;
};

// Keys are kept sorted, which is also the order in which the dictionary lists them.
class NSDictionary : public NSObject
{
public:
    using Entries = std::map<std::string, id>;
    explicit NSDictionary(Entries entries) : m_Entries(std::move(entries)) {}
    const Entries& EntriesMap() const { return m_Entries; }
    id objectForKey(const std::string& key) const;
    std::vector<std::string> allKeys() const;
    size_t count() const { return m_Entries.size(); }

private:
    Entries m_Entries;
};

// Two objects are equal when they are of one kind and hold equal values (numbers by value).
bool IsEqual(const id& a, const id& b);
} // namespace uikit
