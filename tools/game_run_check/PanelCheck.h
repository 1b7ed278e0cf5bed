#pragma once
// A screenshot of the played run showing one of the HUD's opaque screens: the level-up panel or
// the result screen, each a rectangle of its own colour on the HUD canvas (GameBundleLayout.h),
// with its labels inside and, on the result screen, the next and continue buttons in the buttons'
// colour. The canvas matches the width of its reference resolution, centred on the frame.
namespace game_run
{
enum class Panel
{
    LevelUp,
    Result,
};
// Status 0 when every pixel of the panel outside its labels shows its colour.
int CheckPanel(const char* png, Panel panel, int width, int height);
} // namespace game_run
