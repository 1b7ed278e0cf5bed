#pragma once
#include "Kits/UIKit/Views.h"

// Interface orientations (1 portrait, 2 upside down, 3 landscape right, 4 landscape left) and the
// rotations between them, shared by the main view, the launch screen and the view controllers.

uikit::CGAffineTransform TransformForOrientation(int orientation);
uikit::CGAffineTransform TransformBetweenOrientations(int from, int to);
// Values of 5 and more (and negative ones, read unsigned) become portrait.
int ClampOrientation(int value);
int ControllerOrientation(const uikit::UIViewController* controller);
// The orientation reached from `orientation` by the rotation of `transform` (a multiple of a
// quarter turn); an orientation outside 1..4 stays as it is, with a "rotation unhandled" line.
int OrientationAfterTransform(int orientation, const uikit::CGAffineTransform& transform);
// Turns the view into `orientation`, its bounds swapped to match.
void OrientViewForOrientation(const uikit::UIViewController* controller, uikit::UIView* view, int orientation);
