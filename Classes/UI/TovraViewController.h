#pragma once
#include <functional>

#include "Classes/Tovra/ObjCRuntime.h"
#include "Kits/UIKit/Views.h"

// The shell's view controllers: the base posts the view-controller notifications and reports
// rotations to the application controller, the keyboard and plug-ins; one subclass auto-rotates,
// four keep one orientation each.

// One rotation call: the target (will-rotate), the previous orientation (did-rotate), or the
// size and coordinator of a size transition.
struct RotationCall
{
    int orientation = 0;
    double duration = 0;
    uikit::CGSize size;
    uikit::UIViewControllerTransitionCoordinator* coordinator = nullptr;
};
class TovraViewControllerBase;
using RotationHandler = std::function<void(TovraViewControllerBase&, const RotationCall&)>;

extern const char* const kWillRotateSelector;      // "willRotateToInterfaceOrientation:duration:"
extern const char* const kDidRotateSelector;       // "didRotateFromInterfaceOrientation:"
extern const char* const kTransitionSelector;      // "viewWillTransitionToSize:withTransitionCoordinator:"
ClassHandlerTable<RotationHandler>& RotationHandlerTable();
// From OS 8 with a transition handler only that one; otherwise the two older ones.
void AddRotationHandlers(std::type_index cls, RotationHandler willRotate, RotationHandler didRotate,
                         RotationHandler transition);


class TovraViewControllerBase : public uikit::UIViewController
{
public:
    bool shouldAutorotate() override { return true; }
    bool prefersStatusBarHidden() const;
    int preferredStatusBarStyle() const;
    void viewDidLayoutSubviews() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;
    void viewDidDisappear() override;
    // The system's rotation: the class's installed handlers, else the plain controller's.
    void viewWillTransitionToSize(uikit::CGSize size, uikit::UIViewControllerTransitionCoordinator& coordinator) override;
    // What the system does without installed handlers.
    void BaseTransition(uikit::CGSize size, uikit::UIViewControllerTransitionCoordinator& coordinator)
    {
        uikit::UIViewController::viewWillTransitionToSize(size, coordinator);
    }

protected:
    // Installs the class's rotation handlers the first time an instance is used.
    void EnsureRotationHandlers();
    virtual void installRotationHandlers();
};

class TovraDefaultViewController : public TovraViewControllerBase
{
public:
    uint32_t supportedInterfaceOrientations() override;
};

// Locked to one orientation: a controller of orientation O supports only it and makes it the
// application's orientation as it appears.
template <int O>
class TovraOrientationOnlyViewController : public TovraViewControllerBase
{
public:
    uint32_t supportedInterfaceOrientations() override { return 1u << O; }
    void viewWillAppear() override;
};
using TovraPortraitOnlyViewController = TovraOrientationOnlyViewController<1>;
using TovraPortraitUpsideDownOnlyViewController = TovraOrientationOnlyViewController<2>;
using TovraLandscapeRightOnlyViewController = TovraOrientationOnlyViewController<3>;
using TovraLandscapeLeftOnlyViewController = TovraOrientationOnlyViewController<4>;
