#pragma once
// The frame rate of one frame as an immediate-mode label in the top-left corner, sampled every
// 0.6 s of scaled time by the start routine; a paused text while the time scale is not 1.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/GUIStyle.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class FpsLabel : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::Color textColour;
    qorvax::String* text;
    TovraEngine::GUIStyle* labelStyle;
    float lastRate;

    void ctor();
    qorvax::IEnumerator* Start();
    void OnGUI();
    // One sample: the rate of this frame into the text.
    void Sample();

    QORVAX_CLASS(FpsLabel, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "FpsLabel")
    {
        c.Field("textColour", &FpsLabel::textColour);
        c.Field("text", &FpsLabel::text, qorvax::kFieldPrivate);
        c.Field("labelStyle", &FpsLabel::labelStyle, qorvax::kFieldPrivate);
        c.Field("lastRate", &FpsLabel::lastRate, qorvax::kFieldPrivate);
        c.Constructor(&FpsLabel::ctor);
        c.Method("Start", &FpsLabel::Start);
        c.Method("OnGUI", &FpsLabel::OnGUI);
        c.Method("Sample", &FpsLabel::Sample);
    }
};

// FpsLabel's loop: 0.1 s before each sample and 0.5 s after it, or 0.5 s per paused check.
class FpsLabelRoutine : public qorvax::Iterator
{
public:
    FpsLabel* label;

    bool MoveNext() override;

    QORVAX_CLASS(FpsLabelRoutine, qorvax::Iterator, "Game.dll", "Game", "FpsLabelRoutine")
    {
        c.Field("label", &FpsLabelRoutine::label, qorvax::kFieldPrivate);
        c.VirtualMethod("MoveNext", &FpsLabelRoutine::MoveNext);
    }
};

// The frame rate averaged over each sampling period in a small draggable window at the top centre,
// green from 30, yellow above 10, red otherwise (also for a period with no frame).
class FpsWindow : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::Rect windowRect;
    bool colourByRate;
    bool allowDrag;
    float samplingPeriod;
    int32_t decimals;
    float accumulatedRate;
    int32_t frameCount;
    TovraEngine::Color currentColour;
    qorvax::String* text;
    TovraEngine::GUIStyle* windowStyle;

    void ctor();
    void Start();
    void Update();
    void OnGUI();
    void DrawWindow(int32_t id);
    // One period's figure: the text and colour from the rate, then the sums start again.
    void Sample();
    qorvax::IEnumerator* SampleLoop();

    QORVAX_CLASS(FpsWindow, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "FpsWindow")
    {
        c.Field("windowRect", &FpsWindow::windowRect);
        c.Field("colourByRate", &FpsWindow::colourByRate);
        c.Field("allowDrag", &FpsWindow::allowDrag);
        c.Field("samplingPeriod", &FpsWindow::samplingPeriod);
        c.Field("decimals", &FpsWindow::decimals);
        c.Field("accumulatedRate", &FpsWindow::accumulatedRate, qorvax::kFieldPrivate);
        c.Field("frameCount", &FpsWindow::frameCount, qorvax::kFieldPrivate);
        c.Field("currentColour", &FpsWindow::currentColour, qorvax::kFieldPrivate);
        c.Field("text", &FpsWindow::text, qorvax::kFieldPrivate);
        c.Field("windowStyle", &FpsWindow::windowStyle, qorvax::kFieldPrivate);
        c.Constructor(&FpsWindow::ctor);
        c.Method("Start", &FpsWindow::Start);
        c.Method("Update", &FpsWindow::Update);
        c.Method("OnGUI", &FpsWindow::OnGUI);
        c.Method("DrawWindow", &FpsWindow::DrawWindow);
        c.Method("Sample", &FpsWindow::Sample);
        c.Method("SampleLoop", &FpsWindow::SampleLoop);
    }
};

class FpsWindowRoutine : public qorvax::Iterator
{
public:
    FpsWindow* window;

    bool MoveNext() override;

    QORVAX_CLASS(FpsWindowRoutine, qorvax::Iterator, "Game.dll", "Game", "FpsWindowRoutine")
    {
        c.Field("window", &FpsWindowRoutine::window, qorvax::kFieldPrivate);
        c.VirtualMethod("MoveNext", &FpsWindowRoutine::MoveNext);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::FpsLabel);
QORVAX_DESCRIBED_IN_SOURCE(Game::FpsLabelRoutine);
QORVAX_DESCRIBED_IN_SOURCE(Game::FpsWindow);
QORVAX_DESCRIBED_IN_SOURCE(Game::FpsWindowRoutine);
