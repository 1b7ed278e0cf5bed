#include <gtest/gtest.h>

#include <string>

#include "Kits/Metal/Metal.h"

namespace
{
class MetalFrameworkTest : public ::testing::Test
{
protected:
    void TearDown() override { mtl::ResetMetalKit(); }
};

template <class T> bool MakesAnInstanceOf(mtl::Class cls)
{
    return mtl::New<T>(cls) != nullptr;
}

mtl::MTLCreateSystemDefaultDeviceFunction FoundCreateFunction()
{
    return reinterpret_cast<mtl::MTLCreateSystemDefaultDeviceFunction>(
        mtl::LookupGlobalSymbol("MTLCreateSystemDefaultDevice"));
}

TEST_F(MetalFrameworkTest, TheBundleIsAtTheSystemPathAndItsFunctionIsFoundWhileLoaded)
{
    EXPECT_EQ(mtl::FrameworkBundle::bundleWithPath("/System/Library/Frameworks/OpenGLES.framework"), nullptr);
    mtl::FrameworkBundleRef bundle = mtl::FrameworkBundle::bundleWithPath("/System/Library/Frameworks/Metal.framework");
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(FoundCreateFunction(), nullptr) << "not before the bundle is loaded";
    EXPECT_TRUE(bundle->load());
    const mtl::MTLCreateSystemDefaultDeviceFunction create = FoundCreateFunction();
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(mtl::LookupGlobalSymbol("MTLCopyAllDevices"), nullptr);
    const mtl::MTLDeviceRef device = create();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(create(), device) << "the system's one device";
    bundle->unload();
    EXPECT_EQ(FoundCreateFunction(), nullptr);
}

TEST_F(MetalFrameworkTest, ClassesByNameMakeTheirKindUnlessWithdrawn)
{
    mtl::FrameworkBundleRef bundle = mtl::FrameworkBundle::bundleWithPath(mtl::kMetalFrameworkPath);
    ASSERT_NE(bundle, nullptr);
    struct Case
    {
        const char* name;
        bool (*makesItsKind)(mtl::Class);
    };
    const Case cases[] = {
        {"MTLDepthStencilDescriptor", &MakesAnInstanceOf<mtl::MTLDepthStencilDescriptor>},
        {"MTLStencilDescriptor", &MakesAnInstanceOf<mtl::MTLStencilDescriptor>},
        {"MTLRenderPipelineDescriptor", &MakesAnInstanceOf<mtl::MTLRenderPipelineDescriptor>},
        {"MTLRenderPipelineColorAttachmentDescriptor", &MakesAnInstanceOf<mtl::MTLRenderPipelineColorAttachmentDescriptor>},
        {"MTLRenderPassDescriptor", &MakesAnInstanceOf<mtl::MTLRenderPassDescriptor>},
        {"MTLRenderPassAttachmentDescriptor", &MakesAnInstanceOf<mtl::MTLRenderPassAttachmentDescriptor>},
        {"MTLRenderPassColorAttachmentDescriptor", &MakesAnInstanceOf<mtl::MTLRenderPassColorAttachmentDescriptor>},
        {"MTLRenderPassDepthAttachmentDescriptor", &MakesAnInstanceOf<mtl::MTLRenderPassDepthAttachmentDescriptor>},
        {"MTLRenderPassStencilAttachmentDescriptor", &MakesAnInstanceOf<mtl::MTLRenderPassStencilAttachmentDescriptor>},
        {"MTLSamplerDescriptor", &MakesAnInstanceOf<mtl::MTLSamplerDescriptor>},
        {"MTLVertexDescriptor", &MakesAnInstanceOf<mtl::MTLVertexDescriptor>},
        {"MTLVertexAttributeDescriptor", &MakesAnInstanceOf<mtl::MTLVertexAttributeDescriptor>},
        {"MTLVertexBufferLayoutDescriptor", &MakesAnInstanceOf<mtl::MTLVertexBufferLayoutDescriptor>},
        {"MTLTextureDescriptor", &MakesAnInstanceOf<mtl::MTLTextureDescriptor>},
    };
    for (const Case& c : cases)
    {
        const mtl::Class cls = bundle->classNamed(c.name);
        ASSERT_NE(cls, nullptr) << c.name;
        EXPECT_EQ(cls->name(), c.name);
        EXPECT_TRUE(c.makesItsKind(cls)) << c.name;
        EXPECT_EQ(mtl::New<mtl::MTLBuffer>(cls), nullptr) << "an instance of another kind is nil: " << c.name;
        mtl::WithdrawMetalClass(c.name, true);
        EXPECT_EQ(bundle->classNamed(c.name), nullptr) << c.name;
        EXPECT_FALSE(c.makesItsKind(nullptr)) << "a nil class makes nil";
        mtl::WithdrawMetalClass(c.name, false);
        EXPECT_EQ(bundle->classNamed(c.name), cls) << c.name;
    }
    EXPECT_EQ(bundle->classNamed("MTLHeapDescriptor"), nullptr);
    EXPECT_TRUE(bundle->isLoaded()) << "asking for a class loads the bundle";
}

TEST_F(MetalFrameworkTest, WithdrawalsAndTheReset)
{
    mtl::WithdrawMetalFramework(true);
    EXPECT_EQ(mtl::FrameworkBundle::bundleWithPath(mtl::kMetalFrameworkPath), nullptr);
    mtl::WithdrawMetalFramework(false);
    mtl::FrameworkBundleRef bundle = mtl::FrameworkBundle::bundleWithPath(mtl::kMetalFrameworkPath);
    ASSERT_NE(bundle, nullptr);
    bundle->load();
    const mtl::MTLDeviceRef first = FoundCreateFunction()();
    ASSERT_NE(first, nullptr);
    mtl::WithdrawMetalDevice(true);
    EXPECT_EQ(FoundCreateFunction()(), nullptr);
    mtl::WithdrawMetalClass("MTLRenderPassDescriptor", true);
    mtl::ReportMetalMisuse("something");

    mtl::ResetMetalKit();
    EXPECT_EQ(FoundCreateFunction(), nullptr) << "the framework left the process";
    EXPECT_TRUE(mtl::MetalMisuseReports().empty());
    bundle = mtl::FrameworkBundle::bundleWithPath(mtl::kMetalFrameworkPath);
    ASSERT_NE(bundle, nullptr);
    EXPECT_NE(bundle->classNamed("MTLRenderPassDescriptor"), nullptr);
    const mtl::MTLDeviceRef second = FoundCreateFunction()();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first) << "a new system device";
}
} // namespace
