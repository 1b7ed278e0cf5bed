#include "Classes/UI/TovraViewController.h"

#include "Classes/TovraAppController.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/TovraView.h"
#include "EngineShell/PlayerEntryPoints.h"
#include "EngineShell/ScreenManagerIPhone.h"
#include "Kits/UIKit/NSBundle.h"

const char* const kWillRotateSelector = "willRotateToInterfaceOrientation:duration:";
const char* const kDidRotateSelector = "didRotateFromInterfaceOrientation:";
const char* const kTransitionSelector = "viewWillTransitionToSize:withTransitionCoordinator:";

ClassHandlerTable<RotationHandler>& RotationHandlerTable()
{
    static ClassHandlerTable<RotationHandler> table({kWillRotateSelector, kDidRotateSelector, kTransitionSelector});
    return table;
}

void AddRotationHandlers(std::type_index cls, RotationHandler willRotate, RotationHandler didRotate,
                         RotationHandler transition)
{
    ClassHandlerTable<RotationHandler>& table = RotationHandlerTable();
    if (Shell().OSVersion80OrNewer && transition)
    {
        ObjCSetKnownInstanceMethod(table, cls, kTransitionSelector, std::move(transition));
        return;
    }
    ObjCSetKnownInstanceMethod(table, cls, kWillRotateSelector, std::move(willRotate));
    ObjCSetKnownInstanceMethod(table, cls, kDidRotateSelector, std::move(didRotate));
}

namespace
{
bool InfoBool(const char* key, bool absent)
{
    uikit::id value = uikit::NSBundle::mainBundle().objectForInfoDictionaryKey(key);
    if (const auto* number = uikit::As<uikit::NSNumber>(value)) return number->boolValue();
    if (const auto* text = uikit::As<uikit::NSString>(value)) return text->UTF8String() == "true" || text->UTF8String() == "YES" || text->UTF8String() == "1";
    return absent;
}

std::string InfoString(const char* key)
{
    const auto* text = uikit::As<uikit::NSString>(uikit::NSBundle::mainBundle().objectForInfoDictionaryKey(key));
    return text != nullptr ? text->UTF8String() : std::string();
}

void ShellWillRotate(TovraViewControllerBase&, const RotationCall& call)
{
    uikit::UIView::setAnimationsEnabled(PlayerGetUseOSAutorotation());
    if (TovraAppController* app = GetAppController()) app->interfaceWillChangeOrientationTo(call.orientation);
    KeyboardDelegate::StartReorientation();
    PostViewControllerNotification("kTovraInterfaceWillChangeOrientation");
}

void ShellDidRotate(TovraViewControllerBase& controller, const RotationCall& call)
{
    controller.view()->layoutIfNeeded();
    if (TovraAppController* app = GetAppController()) app->interfaceDidChangeOrientationFrom(call.orientation);
    KeyboardDelegate::FinishReorientation();
    uikit::UIView::setAnimationsEnabled(true);
    PostViewControllerNotification("kTovraInterfaceDidChangeOrientation");
}

void ShellTransition(TovraViewControllerBase& controller, const RotationCall& call)
{
    const int from = ControllerOrientation(&controller);
    const int to = OrientationAfterTransform(from, call.coordinator->targetTransform());
    if ((controller.supportedInterfaceOrientations() & (1u << unsigned(to))) != 0)
    {
        uikit::UIView::setAnimationsEnabled(PlayerGetUseOSAutorotation());
        KeyboardDelegate::StartReorientation();
        if (TovraAppController* app = GetAppController()) app->interfaceWillChangeOrientationTo(to);
        call.coordinator->animateAlongsideTransition(nullptr, [&controller, from] {
            controller.view()->layoutIfNeeded();
            if (TovraAppController* app = GetAppController()) app->interfaceDidChangeOrientationFrom(from);
            KeyboardDelegate::FinishReorientation();
            uikit::UIView::setAnimationsEnabled(true);
        });
    }
    controller.BaseTransition(call.size, *call.coordinator);
}
} // namespace

bool TovraViewControllerBase::prefersStatusBarHidden() const
{
    static const bool hidden = InfoBool("UIStatusBarHidden", true);
    return hidden;
}

int TovraViewControllerBase::preferredStatusBarStyle() const
{
    static const int style = [] {
        const std::string value = InfoString("UIStatusBarStyle");
        return value == "UIStatusBarStyleBlackOpaque" || value == "UIStatusBarStyleBlackTranslucent" ? 1 : 0;
    }();
    return style;
}

void TovraViewControllerBase::viewDidLayoutSubviews()
{
    uikit::UIViewController::viewDidLayoutSubviews();
    PostViewControllerNotification("kTovraViewDidLayoutSubviews");
}

void TovraViewControllerBase::viewWillAppear()
{
    EnsureRotationHandlers();
    uikit::UIViewController::viewWillAppear();
    PostViewControllerNotification("kTovraViewWillAppear");
}

void TovraViewControllerBase::viewDidAppear()
{
    uikit::UIViewController::viewDidAppear();
    PostViewControllerNotification("kTovraViewDidAppear");
}

void TovraViewControllerBase::viewWillDisappear()
{
    uikit::UIViewController::viewWillDisappear();
    PostViewControllerNotification("kTovraViewWillDisappear");
}

void TovraViewControllerBase::viewDidDisappear()
{
    uikit::UIViewController::viewDidDisappear();
    PostViewControllerNotification("kTovraViewDidDisappear");
}

void TovraViewControllerBase::EnsureRotationHandlers()
{
    if (!RotationHandlerTable().HasClass(typeid(*this))) installRotationHandlers();
}

void TovraViewControllerBase::installRotationHandlers()
{
    AddRotationHandlers(typeid(*this), &ShellWillRotate, &ShellDidRotate, &ShellTransition);
}

void TovraViewControllerBase::viewWillTransitionToSize(uikit::CGSize size, uikit::UIViewControllerTransitionCoordinator& coordinator)
{
    EnsureRotationHandlers();
    const ClassHandlerTable<RotationHandler>& table = RotationHandlerTable();
    RotationCall call;
    call.size = size;
    call.coordinator = &coordinator;
    if (const RotationHandler* transition = table.Find(typeid(*this), kTransitionSelector))
    {
        (*transition)(*this, call);
        return;
    }
    // Before OS 8 the system announces the rotation and reports it done.
    const RotationHandler* willRotate = table.Find(typeid(*this), kWillRotateSelector);
    const RotationHandler* didRotate = table.Find(typeid(*this), kDidRotateSelector);
    const int from = ControllerOrientation(this);
    call.orientation = ClampOrientation(OrientationAfterTransform(from, coordinator.targetTransform()));
    if (willRotate != nullptr) (*willRotate)(*this, call);
    BaseTransition(size, coordinator);
    if (didRotate != nullptr)
    {
        RotationHandler handler = *didRotate;
        coordinator.animateAlongsideTransition(nullptr, [this, handler, from] {
            RotationCall done;
            done.orientation = from;
            handler(*this, done);
        });
    }
}

uint32_t TovraDefaultViewController::supportedInterfaceOrientations()
{
    if (!ScreenIsAutorotating())
        uikit::HandleFailedAssertion("TovraDefaultViewController should be used only if tovra is set to autorotate", __FILE__, __LINE__);
    uint32_t mask = 0;
    for (int o = 1; o <= 4; ++o)
        if (ScreenIsOrientationAllowed(o)) mask |= 1u << unsigned(o);
    return mask;
}

template <int O>
void TovraOrientationOnlyViewController<O>::viewWillAppear()
{
    if (TovraAppController* app = GetAppController()) app->updateAppOrientation(O);
    TovraViewControllerBase::viewWillAppear();
}

template class TovraOrientationOnlyViewController<1>;
template class TovraOrientationOnlyViewController<2>;
template class TovraOrientationOnlyViewController<3>;
template class TovraOrientationOnlyViewController<4>;
