#pragma once
#include <atomic>
#include <cstdint>

// A response's HTTP status code and what it means for the body. The connection thread sets it
// while other threads read it.
class StatusHelper
{
public:
    virtual ~StatusHelper() = default;

    virtual int32_t GetStatusCode() const { return m_StatusCode.load(std::memory_order_relaxed); }
    virtual void SetStatusCode(int32_t code) { m_StatusCode.store(code, std::memory_order_relaxed); }
    virtual bool IsError() const { return GetStatusCode() >= 400; }
    virtual bool HasBody() const
    {
        const int32_t code = GetStatusCode();
        return !IsRedirectStatus(code) && code != 100 && code != 101;
    }
    virtual bool IsRedirect() const { return IsRedirectStatus(GetStatusCode()); }

    // 300 to 307 except 304 (not modified) and 306 (unused).
    static bool IsRedirectStatus(int32_t code) { return code >= 300 && code <= 307 && code != 304 && code != 306; }

private:
    std::atomic<int32_t> m_StatusCode{0};
};
