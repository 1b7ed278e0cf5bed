#include "Kits/CoreMotion/LocationManager.h"

#include <algorithm>

namespace coremotion
{
namespace
{
std::vector<CLLocationManager*>& Managers()
{
    static std::vector<CLLocationManager*> managers;
    return managers;
}
} // namespace

CLLocationManager::CLLocationManager()
{
    Managers().push_back(this);
}

CLLocationManager::~CLLocationManager()
{
    Managers().erase(std::remove(Managers().begin(), Managers().end(), this), Managers().end());
}

std::vector<CLLocationManager*> CLLocationManager::All()
{
    return Managers();
}

void CLLocationManager::DeliverLocations(const std::vector<CLLocation>& locations)
{
    if (m_Location && delegate != nullptr && !locations.empty())
        delegate->didUpdateLocations(this, locations);
}

void CLLocationManager::DeliverHeading(const CLHeading& heading)
{
    if (m_Heading && delegate != nullptr)
        delegate->didUpdateHeading(this, heading);
}

void CLLocationManager::Fail(const uikit::NSError& error)
{
    if ((m_Location || m_Heading) && delegate != nullptr)
        delegate->didFailWithError(this, error);
}
} // namespace coremotion
