// The player's game-service file over arbitrary bytes: a refused file leaves the service as it
// was; an accepted one writes back to text that reads again to the same state.
#include <cstdlib>
#include <string>

#include "Kits/GameKit/LocalPlayerFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    gamekit::GameCenterService service;
    service.SetLocalPlayer({"G:0", "Before", {}});
    std::string error;
    if (!gamekit::ReadLocalPlayer(text, service, &error))
    {
        if (error.empty() || service.LocalPlayer().alias != "Before") abort();
        return 0;
    }
    const std::string written = gamekit::WriteLocalPlayer(service);
    gamekit::GameCenterService again;
    if (!gamekit::ReadLocalPlayer(written, again, &error) || gamekit::WriteLocalPlayer(again) != written)
        abort();
    return 0;
}
