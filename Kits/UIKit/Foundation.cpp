#include "Kits/UIKit/Foundation.h"

#include <cstring>

namespace uikit
{
bool IsValidUTF8(const char* bytes, size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < length)
    {
        unsigned char c = p[i];
        size_t extra;
        uint32_t code;
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        else if ((c & 0xE0) == 0xC0)
            extra = 1, code = c & 0x1F;
        else if ((c & 0xF0) == 0xE0)
            extra = 2, code = c & 0x0F;
        else if ((c & 0xF8) == 0xF0)
            extra = 3, code = c & 0x07;
        else
            return false;
        if (length - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are not text.
        static const uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (code < kMinimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

NSStringRef NSString::WithUTF8(const char* bytes, size_t length)
{
    if (bytes == nullptr || !IsValidUTF8(bytes, length))
        return nullptr;
    return std::make_shared<NSString>(std::string(bytes, length));
}

NSStringRef NSString::WithUTF8(const char* text)
{
    return text != nullptr ? WithUTF8(text, strlen(text)) : nullptr;
}

std::shared_ptr<const NSNumber> NSNumber::WithInt(int32_t value)
{
    return std::shared_ptr<const NSNumber>(new NSNumber("i", value, 0, false));
}

std::shared_ptr<const NSNumber> NSNumber::WithLongLong(int64_t value)
{
    return std::shared_ptr<const NSNumber>(new NSNumber("q", value, 0, false));
}

std::shared_ptr<const NSNumber> NSNumber::WithFloat(float value)
{
    return std::shared_ptr<const NSNumber>(new NSNumber("f", 0, value, false));
}

std::shared_ptr<const NSNumber> NSNumber::WithDouble(double value)
{
    return std::shared_ptr<const NSNumber>(new NSNumber("d", 0, value, false));
}

std::shared_ptr<const NSNumber> NSNumber::WithBool(bool value)
{
    return std::shared_ptr<const NSNumber>(new NSNumber("c", value ? 1 : 0, 0, true));
}

int64_t NSNumber::longLongValue() const
{
    if (!IsFloating())
        return m_Integer;
    // Out-of-range reals saturate instead of invoking undefined conversion.
    if (!(m_Real == m_Real))
        return 0;
    if (m_Real >= 9.2233720368547758e18)
        return INT64_MAX;
    if (m_Real <= -9.2233720368547758e18)
        return INT64_MIN;
    return int64_t(m_Real);
}

int32_t NSNumber::intValue() const
{
    if (IsFloating())
    {
        int64_t v = longLongValue();
        return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
    }
    return int32_t(uint32_t(uint64_t(m_Integer)));
}

double NSNumber::doubleValue() const
{
    return IsFloating() ? m_Real : double(m_Integer);
}

id NSDictionary::objectForKey(const std::string& key) const
{
    auto it = m_Entries.find(key);
    return it != m_Entries.end() ? it->second : nullptr;
}

std::vector<std::string> NSDictionary::allKeys() const
{
    std::vector<std::string> keys;
    keys.reserve(m_Entries.size());
    for (const auto& entry : m_Entries)
        keys.push_back(entry.first);
    return keys;
}

bool IsEqual(const id& a, const id& b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    if (auto* s = As<NSString>(a))
        return As<NSString>(b) != nullptr && s->UTF8String() == As<NSString>(b)->UTF8String();
    if (auto* n = As<NSNumber>(a))
    {
        auto* m = As<NSNumber>(b);
        if (m == nullptr)
            return false;
        if (n->IsFloating() || m->IsFloating())
            return n->doubleValue() == m->doubleValue();
        return n->longLongValue() == m->longLongValue();
    }
    if (auto* d = As<NSData>(a))
        return As<NSData>(b) != nullptr && d->Bytes() == As<NSData>(b)->Bytes();
    if (auto* t = As<NSDate>(a))
        return As<NSDate>(b) != nullptr && t->Text() == As<NSDate>(b)->Text();
    if (auto* x = As<NSArray>(a))
    {
        auto* y = As<NSArray>(b);
        if (y == nullptr || x->count() != y->count())
            return false;
        for (size_t i = 0; i < x->count(); ++i)
            if (!IsEqual(x->Items()[i], y->Items()[i]))
                return false;
        return true;
    }
    if (auto* x = As<NSDictionary>(a))
    {
        auto* y = As<NSDictionary>(b);
        if (y == nullptr || x->count() != y->count())
            return false;
        for (const auto& [key, value] : x->EntriesMap())
            if (!IsEqual(value, y->objectForKey(key)))
                return false;
        return true;
    }
    return false;
}
} // namespace uikit
