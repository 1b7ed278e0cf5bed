#include "tools/text_scene_check/GameCanvas.h"

#include <cmath>
#include <cstdio>

namespace game_canvas
{
namespace
{
// The device's screen in points, which touches are given in.
constexpr double kScreenPoints[2] = {375, 667};
} // namespace

Box Pixels(const game_bundle::PopupRect& r)
{
    const double cx = kWidth / 2.0 + r.x * kScale, cy = kHeight / 2.0 + r.y * kScale;
    const double hw = r.width * kScale / 2.0, hh = r.height * kScale / 2.0;
    return {int(std::lround(cx - hw)), int(std::lround(cy - hh)), int(std::lround(cx + hw)), int(std::lround(cy + hh))};
}

Box LabelArea(const Box& button)
{
    const int w = (button.x1 - button.x0) / 5, h = (button.y1 - button.y0) / 4;
    return {button.x0 + w, button.y0 + h, button.x1 - w, button.y1 - h};
}

bool Darker(pixel_check::C c, pixel_check::C around)
{
    return c.r + c.g + c.b < around.r + around.g + around.b - 0.6;
}

void PrintTap(const game_bundle::PopupRect& rect, double began, double ended)
{
    const Box button = Pixels(rect);
    const double x = (button.x0 + button.x1) / 2.0 / kWidth * kScreenPoints[0];
    const double y = (kHeight - (button.y0 + button.y1) / 2.0) / kHeight * kScreenPoints[1];
    std::printf("%.3f touch began %.4f %.4f\n", began, x, y);
    std::printf("%.3f touch ended %.4f %.4f\n", ended, x, y);
}
} // namespace game_canvas
