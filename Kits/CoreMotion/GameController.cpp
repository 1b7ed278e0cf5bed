#include "Kits/CoreMotion/GameController.h"

#include <algorithm>

namespace coremotion
{
namespace
{
std::vector<std::unique_ptr<GCController>>& Connected()
{
    static std::vector<std::unique_ptr<GCController>> connected;
    return connected;
}

bool gFrameworkPresent = true;
} // namespace

std::vector<GCController*> GCController::controllers()
{
    std::vector<GCController*> list;
    for (const auto& controller : Connected())
        list.push_back(controller.get());
    return list;
}

GCController* GCController::Connect(Profile profile)
{
    Connected().push_back(std::unique_ptr<GCController>(new GCController(profile)));
    return Connected().back().get();
}

void GCController::Disconnect(GCController* controller)
{
    auto& all = Connected();
    all.erase(std::remove_if(all.begin(), all.end(), [&](const auto& c) { return c.get() == controller; }), all.end());
}

void GCController::DisconnectAll()
{
    Connected().clear();
}

void GCController::PressPause()
{
    if (controllerPausedHandler)
        controllerPausedHandler(this);
}

void SetGameControllerFrameworkPresent(bool present)
{
    gFrameworkPresent = present;
}

bool LoadGameControllerFramework(const std::string& path)
{
    return gFrameworkPresent && path == "/System/Library/Frameworks/GameController.framework";
}
} // namespace coremotion
