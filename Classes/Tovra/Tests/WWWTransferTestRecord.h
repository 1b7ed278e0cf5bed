#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Classes/Tovra/WWWTransferCallbacks.h"

// Stands in for the engine's web-request record: keeps every transport call in order.
struct WWWTransferTestRecord
{
    struct Event
    {
        std::string kind; // "response", "data", "sent", "error", "finished"
        int64_t number = 0; // status, error code or bytes written
        int64_t length = 0; // expected length
        std::string text;   // header text, data or error message
        bool nullText = false;
    };

    std::vector<Event> Events() const
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Events;
    }
    std::string Kinds() const;
    std::string Data() const;
    void Add(Event event)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Events.push_back(std::move(event));
    }

    static const WWWTransferCallbacks kCallbacks;

private:
    mutable std::mutex m_Lock;
    std::vector<Event> m_Events;
};
