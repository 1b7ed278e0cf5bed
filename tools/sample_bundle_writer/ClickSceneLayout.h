#pragma once
// The click scene: a camera with a GUI layer over the whole 750x1334-pixel screen and two GUI
// textures without a texture, each carrying SampleScripts.ClickReporter. They overlap on x 300 to
// 400; "Front" lies at the greater local z, so the overlap hits it. The player's test touches
// points of (pixel x / 2, (1334 - pixel y) / 2): Back alone at (100, 317), the overlap at
// (175, 317), Front alone at (250, 317).
namespace click_scene
{
inline constexpr const char* kClickReporterClass = "SampleScripts.ClickReporter";

struct Element
{
    const char* name;
    float z;
    float x, y, width, height; // pixel inset, from the screen's bottom left
};
inline constexpr Element kBack{"Back", 1.0f, 100.0f, 600.0f, 300.0f, 200.0f};
inline constexpr Element kFront{"Front", 2.0f, 300.0f, 600.0f, 300.0f, 200.0f};
} // namespace click_scene
