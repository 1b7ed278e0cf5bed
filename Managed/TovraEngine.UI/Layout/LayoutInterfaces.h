#pragma once
// The layout contract: components take part in layout by implementing these, and the rebuild and
// the size queries find them among an object's components by interface.
#include "Kits/Qorvax/Qorvax.h"

namespace TovraEngine::UI
{
// The size source's methods as `Self` declares them, registered together by every class that
// implements the interface.
template <class Self, class Builder> void DescribeLayoutSizeMethods(Builder& c)
{
    c.VirtualMethod("ComputeHorizontalInputs", &Self::ComputeHorizontalInputs);
    c.VirtualMethod("ComputeVerticalInputs", &Self::ComputeVerticalInputs);
    c.VirtualMethod("MinWidth", &Self::MinWidth);
    c.VirtualMethod("PreferredWidth", &Self::PreferredWidth);
    c.VirtualMethod("FlexibleWidth", &Self::FlexibleWidth);
    c.VirtualMethod("MinHeight", &Self::MinHeight);
    c.VirtualMethod("PreferredHeight", &Self::PreferredHeight);
    c.VirtualMethod("FlexibleHeight", &Self::FlexibleHeight);
    c.VirtualMethod("LayoutPriority", &Self::LayoutPriority);
}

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
        DescribeLayoutSizeMethods<ILayoutSizeSource>(c);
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
