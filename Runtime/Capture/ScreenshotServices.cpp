#include "Runtime/Capture/ScreenshotServices.h"

ScreenshotServices& GetScreenshotServices()
{
    static ScreenshotServices services;
    return services;
}
