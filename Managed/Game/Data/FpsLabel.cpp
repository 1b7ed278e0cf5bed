#include "Managed/Game/Data/FpsLabel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Kits/Qorvax/Text.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/TovraEngine/GUI.h"
#include "Managed/TovraEngine/TextGenerator.h"
#include "Managed/TovraEngine/Screen.h"
#include "Managed/TovraEngine/Time.h"
#include "Managed/TovraEngine/YieldInstructions.h"

namespace Game
{
namespace te = TovraEngine;
namespace lit = Literals;

namespace
{
qorvax::Object* Wait(float seconds)
{
    return qorvax::New<te::WaitForSeconds>(seconds);
}
} // namespace

void FpsLabel::ctor()
{
    textColour = {1.0f, 1.0f, 1.0f, 1.0f};
    text = qorvax::StringNew("");
    labelStyle = qorvax::New<te::GUIStyle>();
}

qorvax::IEnumerator* FpsLabel::Start()
{
    auto* routine = qorvax::New<FpsLabelRoutine>();
    routine->label = this;
    return routine;
}

void FpsLabel::Sample()
{
    lastRate = 1.0f / te::Time::get_deltaTime();
    // Halves go to the even neighbour under the default rounding mode.
    text = qorvax::StringFormat("{0}{1}", {qorvax::StringNew(lit::kFpsLabelPrefix), qorvax::BoxValue(std::nearbyint(lastRate))});
}

void FpsLabel::OnGUI()
{
    te::GUI::LabelWithStyle({5.0f, 10.0f, 100.0f, 25.0f}, text, labelStyle);
}

bool FpsLabelRoutine::MoveNext()
{
    switch (state)
    {
    case 0:
        label->labelStyle->get_normal()->set_textColor(label->textColour);
        te::GUI::set_depth(2);
        [[fallthrough]];
    case 1:
        if (te::Time::get_timeScale() == 1.0f)
        {
            current = Wait(0.1f);
            state = 2;
        }
        else
        {
            label->text = qorvax::StringNew(lit::kFpsLabelPaused);
            current = Wait(0.5f);
            state = 1;
        }
        return true;
    case 2:
        label->Sample();
        current = Wait(0.5f);
        state = 1;
        return true;
    default:
        return false;
    }
}

void FpsWindow::ctor()
{
    colourByRate = true;
    allowDrag = true;
    samplingPeriod = 0.5f;
    decimals = 1;
    currentColour = {1.0f, 1.0f, 1.0f, 1.0f};
    text = qorvax::StringNew("");
}

void FpsWindow::Start()
{
    windowRect = {float(te::Screen::get_width() / 2 - 37), 20.0f, 75.0f, 50.0f};
    StartCoroutine_Auto(SampleLoop());
}

void FpsWindow::Update()
{
    accumulatedRate += te::Time::get_timeScale() / te::Time::get_deltaTime();
    frameCount += 1;
}

void FpsWindow::Sample()
{
    // With no frame counted the rate is no number and the colour falls through to red.
    const float rate = accumulatedRate / float(frameCount);
    const int32_t places = std::clamp(decimals, 0, 10);
    const std::string format = std::string("{0:") + lit::kFpsWindowFormatLead + std::to_string(places) + "}";
    text = qorvax::StringFormat(format.c_str(), {qorvax::BoxValue(rate)});
    if (rate >= 30.0f)
        currentColour = {0.0f, 1.0f, 0.0f, 1.0f};
    else if (rate > 10.0f)
        currentColour = {1.0f, 0.92156863f, 0.015686275f, 1.0f};
    else
        currentColour = {1.0f, 0.0f, 0.0f, 1.0f};
    accumulatedRate = 0.0f;
    frameCount = 0;
}

qorvax::IEnumerator* FpsWindow::SampleLoop()
{
    auto* routine = qorvax::New<FpsWindowRoutine>();
    routine->window = this;
    return routine;
}

void FpsWindow::OnGUI()
{
    if (windowStyle == nullptr)
    {
        windowStyle = qorvax::New<te::GUIStyle>(te::GUI::get_skin()->get_label());
        windowStyle->get_normal()->set_textColor({1.0f, 1.0f, 1.0f, 1.0f});
        windowStyle->set_alignment(int32_t(te::TextAnchor::MiddleCenter));
    }
    te::GUI::set_color(colourByRate ? currentColour : te::Color{1.0f, 1.0f, 1.0f, 1.0f});
    auto* function = static_cast<te::WindowFunction*>(
        qorvax::DelegateCreate(qorvax::ClassOf<te::WindowFunction>(), this, qorvax::ClassOf<FpsWindow>()->GetMethod("DrawWindow")));
    windowRect = te::GUI::Window(0, windowRect, function, qorvax::StringNew(""));
}

void FpsWindow::DrawWindow(int32_t id)
{
    (void)id;
    te::GUI::LabelWithStyle({0.0f, 0.0f, windowRect.get_width(), windowRect.get_height()},
                            qorvax::StringFormat("{0}{1}", {text, qorvax::StringNew(lit::kFpsWindowSuffix)}), windowStyle);
    if (allowDrag)
        te::GUI::DragWindow({0.0f, 0.0f, float(te::Screen::get_width()), float(te::Screen::get_height())});
}

bool FpsWindowRoutine::MoveNext()
{
    if (state != 0)
        return false;
    window->Sample();
    current = Wait(window->samplingPeriod);
    return true;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::FpsLabel);
QORVAX_DESCRIBE_CLASS(Game::FpsLabelRoutine);
QORVAX_DESCRIBE_CLASS(Game::FpsWindow);
QORVAX_DESCRIBE_CLASS(Game::FpsWindowRoutine);
