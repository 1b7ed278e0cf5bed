#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Kits/UIKit/Foundation.h"

// Synchronous notifications: a post calls, on the posting thread, every observer of that name
// (and every observer of all names) in the order they were added. Observers added during a
// post first hear the next one; observers removed during a post are not called any more.
namespace uikit
{
struct NSNotification
{
    std::string name;
    const void* object = nullptr;
    std::shared_ptr<const NSDictionary> userInfo;
};

using ObserverToken = uint64_t;

class NSNotificationCenter
{
public:
    static NSNotificationCenter& defaultCenter();

    // An empty name observes every notification.
    ObserverToken addObserver(const std::string& name, std::function<void(const NSNotification&)> block);
    void removeObserver(ObserverToken token);
    void postNotification(const NSNotification& notification);
    void postNotificationName(const std::string& name, const void* object = nullptr,
                              std::shared_ptr<const NSDictionary> userInfo = nullptr);
    void RemoveAllObservers();

private:
    struct Observer
    {
        ObserverToken token;
        std::string name;
        std::shared_ptr<std::function<void(const NSNotification&)>> block;
    };
    std::mutex m_Lock;
    std::vector<Observer> m_Observers;
    ObserverToken m_Next = 1;
};
} // namespace uikit
