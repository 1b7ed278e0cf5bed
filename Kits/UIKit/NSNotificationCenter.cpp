#include "Kits/UIKit/NSNotificationCenter.h"

#include <algorithm>

namespace uikit
{
NSNotificationCenter& NSNotificationCenter::defaultCenter()
{
    static NSNotificationCenter center;
    return center;
}

ObserverToken NSNotificationCenter::addObserver(const std::string& name, std::function<void(const NSNotification&)> block)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    ObserverToken token = m_Next++;
    m_Observers.push_back({token, name, std::make_shared<std::function<void(const NSNotification&)>>(std::move(block))});
    return token;
}

void NSNotificationCenter::removeObserver(ObserverToken token)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Observers.erase(std::remove_if(m_Observers.begin(), m_Observers.end(),
                                     [token](const Observer& o) { return o.token == token; }),
                      m_Observers.end());
}

void NSNotificationCenter::RemoveAllObservers()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Observers.clear();
}

void NSNotificationCenter::postNotification(const NSNotification& notification)
{
    std::vector<ObserverToken> tokens;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        for (const Observer& o : m_Observers)
            if (o.name.empty() || o.name == notification.name)
                tokens.push_back(o.token);
    }
    for (ObserverToken token : tokens)
    {
        std::shared_ptr<std::function<void(const NSNotification&)>> block;
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            for (const Observer& o : m_Observers)
                if (o.token == token)
                    block = o.block;
        }
        if (block)
            (*block)(notification);
    }
}

void NSNotificationCenter::postNotificationName(const std::string& name, const void* object,
                                                std::shared_ptr<const NSDictionary> userInfo)
{
    postNotification(NSNotification{name, object, std::move(userInfo)});
}
} // namespace uikit
