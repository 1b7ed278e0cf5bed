#include "Managed/Game/Data/PerformanceOverlayScreen.h"

#include "Kits/Qorvax/Text.h"
#include "Managed/Game/Data/PerformanceMonitor.h"
#include "Managed/Game/GameLiterals.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
void LinesShown(PerformanceOverlayScreen* screen, bool shown)
{
    for (te::UI::Text* line : {screen->frameRateLine, screen->memoryLine})
        if (!te::Object::op_Equality(line, nullptr))
            line->get_gameObject()->SetActive(shown);
}

float Kilobytes(float bytes)
{
    return bytes * (1.0f / 1024.0f);
}

double Percent(float part, float whole)
{
    return whole == 0.0f ? 0.0 : double(part) / double(whole) * 100.0;
}
} // namespace

void PerformanceOverlayScreen::Show()
{
    UIScreen::Show();
    LinesShown(this, true);
}

void PerformanceOverlayScreen::Hide()
{
    UIScreen::Hide();
    LinesShown(this, false);
}

void PerformanceOverlayScreen::OnRefresh()
{
    UIScreen::OnRefresh();
    PerformanceMonitor* monitor = PerformanceMonitor::get_Instance();
    if (!te::Object::op_Equality(frameRateLine, nullptr))
        frameRateLine->set_text(qorvax::StringFormat(
            Literals::kFormatFrameRateLine,
            {qorvax::BoxValue(monitor->get_CurrentFrameRate()), qorvax::BoxValue(monitor->get_AverageFrameRate()),
             qorvax::BoxValue(monitor->get_LowestFrameRate()), qorvax::BoxValue(monitor->get_HighestFrameRate())}));
    if (!te::Object::op_Equality(memoryLine, nullptr))
    {
        const float used = monitor->get_ManagedHeapUsed(), size = monitor->get_ManagedHeapSize();
        const float allocated = monitor->get_EngineMemoryAllocated(), reserved = monitor->get_EngineMemoryReserved();
        memoryLine->set_text(qorvax::StringFormat(
            Literals::kFormatMemoryLine,
            {qorvax::BoxValue(Kilobytes(used)), qorvax::BoxValue(Kilobytes(size)), qorvax::BoxValue(Percent(used, size)),
             qorvax::BoxValue(Kilobytes(allocated)), qorvax::BoxValue(Kilobytes(reserved)),
             qorvax::BoxValue(Percent(allocated, reserved))}));
    }
}

void PerformanceOverlayScreen::OnUpdate()
{
    UIScreen::OnUpdate();
    PerformanceMonitor::get_Instance()->Update();
    Refresh();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::PerformanceOverlayScreen);
