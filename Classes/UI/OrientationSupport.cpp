#include "Classes/UI/OrientationSupport.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "Classes/TovraAppController.h"
#include "Kits/UIKit/SystemLog.h"

uikit::CGAffineTransform TransformForOrientation(int orientation)
{
    switch (orientation)
    {
        case 2: return uikit::CGAffineTransformMakeRotation(std::numbers::pi);
        case 3: return uikit::CGAffineTransformMakeRotation(std::numbers::pi / 2);
        case 4: return uikit::CGAffineTransformMakeRotation(-std::numbers::pi / 2);
        default: return uikit::CGAffineTransform();
    }
}

uikit::CGAffineTransform TransformBetweenOrientations(int from, int to)
{
    return uikit::CGAffineTransformConcat(uikit::CGAffineTransformInvert(TransformForOrientation(from)),
                                          TransformForOrientation(to));
}

int ClampOrientation(int value)
{
    return unsigned(value) < 5u ? value : 1;
}

int ControllerOrientation(const uikit::UIViewController* controller)
{
    return ClampOrientation(controller != nullptr ? int(controller->interfaceOrientation()) : 1);
}

int OrientationAfterTransform(int orientation, const uikit::CGAffineTransform& transform)
{
    const float angle = float(std::atan2(transform.b, transform.a));
    const int rotDeg = int(std::lround(double(angle) * 180.0 / std::numbers::pi));
    if (rotDeg == 0) return orientation;
    if (rotDeg != 90 && rotDeg != -90 && rotDeg != 180 && rotDeg != -180)
    {
        uikit::HandleFailedAssertion("rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180",
                                     __FILE__, __LINE__);
        return orientation;
    }
    if (orientation < 1 || orientation > 4)
    {
        std::printf("rotation unhandled: %d\n", rotDeg);
        return orientation;
    }
    static const int kQuarter[5] = {0, 3, 4, 2, 1};
    static const int kHalf[5] = {0, 2, 1, 4, 3};
    static const int kQuarterBack[5] = {0, 4, 3, 1, 2};
    if (rotDeg == 90) return kQuarter[orientation];
    if (rotDeg == -90) return kQuarterBack[orientation];
    return kHalf[orientation];
}

void OrientViewForOrientation(const uikit::UIViewController* controller, uikit::UIView* view, int orientation)
{
    if (view == nullptr) return;
    const uikit::CGAffineTransform t = Shell().OSVersion80OrNewer
                                           ? TransformBetweenOrientations(ControllerOrientation(controller), orientation)
                                           : TransformForOrientation(orientation);
    const uikit::CGAffineTransform m = uikit::CGAffineTransformConcat(uikit::CGAffineTransformInvert(view->transform), t);
    const double w = view->frame.size.width, h = view->frame.size.height;
    view->transform = t;
    view->frame.size = uikit::CGSize{std::fabs(w * m.a + h * m.c), std::fabs(w * m.b + h * m.d)};
}
