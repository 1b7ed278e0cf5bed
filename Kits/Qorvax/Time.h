#pragma once
// System.DateTime, System.TimeSpan, System.Guid, System.Math helpers and System.Random.
#include "Kits/Qorvax/Qorvax.h"

#include <string>

namespace qorvax
{

inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kTicksPerDay = 86400 * kTicksPerSecond;

struct TimeSpan
{
    int64_t _ticks;

    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMilliseconds(double milliseconds);
    double get_TotalSeconds() const { return double(_ticks) / double(kTicksPerSecond); }
    double get_TotalMilliseconds() const { return double(_ticks) / 10000.0; }
    int32_t get_Days() const { return static_cast<int32_t>(_ticks / kTicksPerDay); }
    int32_t get_Hours() const { return static_cast<int32_t>((_ticks / (3600 * kTicksPerSecond)) % 24); }
    int32_t get_Minutes() const { return static_cast<int32_t>((_ticks / (60 * kTicksPerSecond)) % 60); }
    int32_t get_Seconds() const { return static_cast<int32_t>((_ticks / kTicksPerSecond) % 60); }
    // "[-][d.]hh:mm:ss[.fffffff]"
    String* ToString() const;
    // Parses the form ToString writes; FormatException otherwise.
    static TimeSpan Parse(const String* text);

    QORVAX_STRUCT(TimeSpan, "mscorlib.dll", "System", "TimeSpan")
    {
        c.Field("_ticks", &TimeSpan::_ticks, kFieldPrivate);
        c.Method("FromSeconds", &TimeSpan::FromSeconds);
        c.Property("TotalSeconds", &TimeSpan::get_TotalSeconds);
        c.Property("TotalMilliseconds", &TimeSpan::get_TotalMilliseconds);
        c.Method("ToString", &TimeSpan::ToString);
    }
};

enum class DateTimeKind : int32_t
{
    Unspecified = 0,
    Utc = 1,
    Local = 2,
};
QORVAX_ENUM(DateTimeKind, "mscorlib.dll", "System", "DateTimeKind")
{
    c.Value("Unspecified", DateTimeKind::Unspecified);
    c.Value("Utc", DateTimeKind::Utc);
    c.Value("Local", DateTimeKind::Local);
}

// Where DateTime's "now" comes from: UTC ticks (100 ns since 0001-01-01 00:00:00) and the local
// time zone's offset in ticks at a UTC moment. The system's clock and zone by default; the player
// puts its run loop's clock here, so that a run on a virtual clock sees the same instants each time.
struct WallClock
{
    int64_t (*utcTicks)();
    int64_t (*localOffsetTicks)(int64_t utcTicks);
};
// Null restores the system's. The clock must outlive its use.
void SetWallClock(const WallClock* clock);
const WallClock& GetSystemWallClock();

// Ticks of 100 ns since 0001-01-01 00:00:00 in the low 62 bits, the kind in the top two.
struct DateTime
{
    uint64_t dateData;

    static DateTime Create(int32_t year, int32_t month, int32_t day, int32_t hour = 0, int32_t minute = 0,
                           int32_t second = 0, DateTimeKind kind = DateTimeKind::Unspecified);
    static DateTime FromTicks(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    static DateTime get_UtcNow();
    static DateTime get_Now();
    int64_t get_Ticks() const { return static_cast<int64_t>(dateData & 0x3FFFFFFFFFFFFFFFull); }
    DateTimeKind get_Kind() const { return static_cast<DateTimeKind>(dateData >> 62); }
    int32_t get_Year() const;
    int32_t get_Month() const;
    int32_t get_Day() const;
    int32_t get_Hour() const { return static_cast<int32_t>((get_Ticks() / (3600 * kTicksPerSecond)) % 24); }
    int32_t get_Minute() const { return static_cast<int32_t>((get_Ticks() / (60 * kTicksPerSecond)) % 60); }
    int32_t get_Second() const { return static_cast<int32_t>((get_Ticks() / kTicksPerSecond) % 60); }
    DateTime Add(TimeSpan span) const;
    DateTime AddSeconds(double seconds) const { return Add(TimeSpan::FromSeconds(seconds)); }
    DateTime AddDays(double days) const { return Add(TimeSpan::FromSeconds(days * 86400.0)); }
    TimeSpan Subtract(DateTime other) const { return {get_Ticks() - other.get_Ticks()}; }
    // Utc stays; any other kind is taken as local time of the wall clock's zone.
    DateTime ToUniversalTime() const;
    // Invariant "MM/dd/yyyy HH:mm:ss".
    String* ToString() const;
    // Round-trip text "yyyy-MM-ddTHH:mm:ss.fffffff" (with "Z" for UTC).
    std::string ToRoundTrip() const;
    // Parses the round-trip form or "MM/dd/yyyy HH:mm:ss"; FormatException otherwise.
    static DateTime Parse(const String* text);

    QORVAX_STRUCT(DateTime, "mscorlib.dll", "System", "DateTime")
    {
        c.Field("dateData", &DateTime::dateData, kFieldPrivate);
        c.Property("Ticks", &DateTime::get_Ticks);
        c.Property("Year", &DateTime::get_Year);
        c.Property("Month", &DateTime::get_Month);
        c.Property("Day", &DateTime::get_Day);
        c.Method("get_UtcNow", &DateTime::get_UtcNow);
        c.Method("get_Now", &DateTime::get_Now);
        c.Method("AddSeconds", &DateTime::AddSeconds);
        c.Method("ToUniversalTime", &DateTime::ToUniversalTime);
        c.Method("ToString", &DateTime::ToString);
    }
};

struct Guid
{
    uint8_t bytes[16];

    static Guid NewGuid();
    // "D" (dashes, the default), "N" (digits only), "B" (braces); other formats FormatException.
    std::string ToText(std::string_view format = "D") const;
    String* ToString() const { return StringNew(ToText()); }
    // Accepts the "D", "N" and "B" forms; FormatException otherwise, ArgumentNullException for null.
    static Guid Parse(const String* text);
    static bool TryParse(std::string_view text, Guid& out);
    friend bool operator==(const Guid& a, const Guid& b) { return std::memcmp(a.bytes, b.bytes, 16) == 0; }

    QORVAX_STRUCT(Guid, "mscorlib.dll", "System", "Guid")
    {
        c.Method("NewGuid", &Guid::NewGuid);
        c.Method("ToString", &Guid::ToString);
    }
};

namespace Math
{
// Rounds halves to the even neighbour.
double Round(double value);
double Round(double value, int32_t digits);
int32_t Sign(double value);
// Abs of the smallest Int32 raises OverflowException.
int32_t Abs(int32_t value);
int32_t Clamp(int32_t value, int32_t min, int32_t max);
} // namespace Math

// System.Random's subtractive generator: the same seed gives the same sequence.
class Random : public Object
{
public:
    int32_t inext;
    int32_t inextp;
    Array<int32_t>* SeedArray;

    void ctor();
    void ctorWithSeed(int32_t seed);
    int32_t Next();
    // [0, maxValue): ArgumentOutOfRangeException for a negative bound.
    int32_t NextMax(int32_t maxValue);
    // [minValue, maxValue): ArgumentOutOfRangeException when min > max.
    int32_t NextRange(int32_t minValue, int32_t maxValue);
    double NextDouble();

    QORVAX_CLASS(Random, Object, "mscorlib.dll", "System", "Random")
    {
        c.Field("inext", &Random::inext, kFieldPrivate);
        c.Field("inextp", &Random::inextp, kFieldPrivate);
        c.Field("SeedArray", &Random::SeedArray, kFieldPrivate);
        c.Constructor(&Random::ctor);
        c.Method(".ctor", &Random::ctorWithSeed);
        c.Method("Next", &Random::Next);
        c.Method("Next", &Random::NextMax);
        c.Method("Next", &Random::NextRange);
        c.Method("NextDouble", &Random::NextDouble);
    }

private:
    int32_t InternalSample();
};

} // namespace qorvax

QORVAX_DESCRIBED_IN_SOURCE(qorvax::TimeSpan);
QORVAX_DESCRIBED_IN_SOURCE(qorvax::DateTime);
QORVAX_DESCRIBED_IN_SOURCE(qorvax::Guid);
QORVAX_DESCRIBED_IN_SOURCE(qorvax::Random);
