#pragma once
// The layout contract: components take part in layout by implementing these, and the rebuild and
// the size queries find them among an object's components by interface.
#include "Kits/Qorvax/Qorvax.h"

namespace TovraEngine::UI
{
// Reports sizes per axis; a negative size means no opinion.
class ILayoutSizeSource : public qorvax::Interface
{
public:
    // Called by the rebuild before any horizontal quantity is read.
    virtual void ComputeHorizontalInputs() = 0;
    // Called after all horizontal placement, so heights may follow final widths.
    virtual void ComputeVerticalInputs() = 0;
    virtual float MinWidth() = 0;
    virtual float PreferredWidth() = 0;
    virtual float FlexibleWidth() = 0;
    virtual float MinHeight() = 0;
    virtual float PreferredHeight() = 0;
    virtual float FlexibleHeight() = 0;
    virtual int32_t LayoutPriority() = 0;

    QORVAX_INTERFACE(ILayoutSizeSource, "TovraEngine.UI.dll", "TovraEngine.UI", "ILayoutSizeSource")
    {
        c.VirtualMethod("ComputeHorizontalInputs", &ILayoutSizeSource::ComputeHorizontalInputs);
        c.VirtualMethod("ComputeVerticalInputs", &ILayoutSizeSource::ComputeVerticalInputs);
        c.VirtualMethod("MinWidth", &ILayoutSizeSource::MinWidth);
        c.VirtualMethod("PreferredWidth", &ILayoutSizeSource::PreferredWidth);
        c.VirtualMethod("FlexibleWidth", &ILayoutSizeSource::FlexibleWidth);
        c.VirtualMethod("MinHeight", &ILayoutSizeSource::MinHeight);
        c.VirtualMethod("PreferredHeight", &ILayoutSizeSource::PreferredHeight);
        c.VirtualMethod("FlexibleHeight", &ILayoutSizeSource::FlexibleHeight);
        c.VirtualMethod("LayoutPriority", &ILayoutSizeSource::LayoutPriority);
    }
};

// Sets rectangles.
class ILayoutDriver : public qorvax::Interface
{
public:
    virtual void DriveHorizontal() = 0;
    virtual void DriveVertical() = 0;
    QORVAX_INTERFACE(ILayoutDriver, "TovraEngine.UI.dll", "TovraEngine.UI", "ILayoutDriver")
    {
        c.VirtualMethod("DriveHorizontal", &ILayoutDriver::DriveHorizontal);
        c.VirtualMethod("DriveVertical", &ILayoutDriver::DriveVertical);
    }
};

// A driver of its own object's rectangle: driven before the other drivers of the object.
class ILayoutSelfDriver : public ILayoutDriver
{
    QORVAX_INTERFACE(ILayoutSelfDriver, "TovraEngine.UI.dll", "TovraEngine.UI", "ILayoutSelfDriver")
    {
        c.Implements(qorvax::type<ILayoutDriver>);
    }
};

// A driver of its children's rectangles: its object is part of the layout above its children.
class ILayoutContainer : public ILayoutDriver
{
    QORVAX_INTERFACE(ILayoutContainer, "TovraEngine.UI.dll", "TovraEngine.UI", "ILayoutContainer")
    {
        c.Implements(qorvax::type<ILayoutDriver>);
    }
};

// May take its object out of the parent's layout.
class ILayoutExclusion : public qorvax::Interface
{
public:
    virtual bool IgnoreLayout() = 0;
    QORVAX_INTERFACE(ILayoutExclusion, "TovraEngine.UI.dll", "TovraEngine.UI", "ILayoutExclusion")
    {
        c.VirtualMethod("IgnoreLayout", &ILayoutExclusion::IgnoreLayout);
    }
};
} // namespace TovraEngine::UI
