#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/StoredByteOrder.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/Tests/TransferTestUtility.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/UI/Tests/CanvasTestSupport.h"
#include "tools/serialized_file_writer/SampleCanvas.h"

namespace
{
// One line per node: depth, name, type, size, meta flags and version.
void DescribeTree(const TypeTreeIterator& node, int depth, std::ostringstream& out)
{
    const TypeTreeNode& n = node.GetNode();
    out << depth << ' ' << node.GetName() << ' ' << node.GetType() << ' ' << n.m_ByteSize << ' ' << std::hex
        << n.m_MetaFlag << std::dec << " v" << n.m_Version << '\n';
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        DescribeTree(child, depth + 1, out);
}

std::string Describe(const TypeTree& tree)
{
    std::ostringstream out;
    DescribeTree(tree.Root(), 0, out);
    return out.str();
}

std::vector<UInt8> WriteObject(Object& object)
{
    dynamic_array<UInt8> bytes;
    MemoryCacheWriter cache(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(cache);
    object.TransferBinaryWrite(transfer);
    transfer.CompleteWriting();
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

struct StoredFormCase
{
    const char* name;
    int classID;
    int version;
    // The object's bytes and layout as the tools write them.
    std::function<void(std::vector<UInt8>& bytes, TypeTree& tree)> write;
};

template <class Stored> void WriteStored(Stored& stored, const char* className, std::vector<UInt8>& bytes, TypeTree& tree)
{
    const dynamic_array<UInt8> written = WriteBinary(stored);
    bytes.assign(written.begin(), written.end());
    GenerateTypeTree(stored, className, tree, 0);
}

const StoredFormCase kStoredFormCases[] = {
    {"Canvas", UI::Canvas::kClassID, 2,
     [](std::vector<UInt8>& bytes, TypeTree& tree)
     {
         sample_canvas::StoredCanvas stored;
         stored.enabled = 0;
         stored.renderMode = 1;
         stored.camera.fileID = 42;
         stored.planeDistance = 12.5f;
         stored.pixelPerfect = true;
         stored.receivesEvents = false;
         stored.overrideSorting = true;
         stored.overridePixelPerfect = true;
         stored.sortingBucketNormalizedSize = 0.25f;
         stored.sortingLayerID = 0x01020304;
         stored.sortingOrder = -300;
         stored.targetDisplay = 3;
         WriteStored(stored, "Canvas", bytes, tree);
     }},
    {"CanvasGroup", UI::CanvasGroup::kClassID, 1,
     [](std::vector<UInt8>& bytes, TypeTree& tree)
     {
         sample_canvas::StoredCanvasGroup stored;
         stored.alpha = 0.375f;
         stored.interactable = false;
         stored.blocksRaycasts = false;
         stored.ignoreParentGroups = true;
         WriteStored(stored, "CanvasGroup", bytes, tree);
     }},
    {"CanvasRenderer", UI::CanvasRenderer::kClassID, 1,
     [](std::vector<UInt8>& bytes, TypeTree& tree)
     {
         sample_canvas::StoredCanvasRenderer stored;
         WriteStored(stored, "CanvasRenderer", bytes, tree);
     }},
};

class CanvasStoredForm : public CanvasFixture, public ::testing::WithParamInterface<StoredFormCase>
{
protected:
    Object* Fresh() { return Object::Produce(GetParam().classID, 0, kMemBaseObject, kCreateObjectDefault); }
};
} // namespace

// Every kind reads what the tools write and writes it back byte for byte.
TEST_P(CanvasStoredForm, EveryKindRoundTripsTheToolsLayout)
{
    const StoredFormCase& c = GetParam();
    std::vector<UInt8> bytes;
    TypeTree toolTree;
    c.write(bytes, toolTree);
    dynamic_array<UInt8> buffer;
    buffer.assign(bytes.begin(), bytes.end());

    // Layout: the same fields, types, flags and class version as the tools.
    Object* layout = Fresh();
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    layout->TransferTypeTreeBuild(build);
    EXPECT_EQ(Describe(tree), Describe(toolTree));
    EXPECT_EQ(tree.GetNode(0).m_Version, c.version);
    EXPECT_STREQ(tree.Root().GetName(), "Base");
    EXPECT_STREQ(tree.Root().GetType(), c.name);

    // Plain binary.
    Object* plain = Fresh();
    {
        MemoryCacheReader reader(buffer);
        BinaryReadTransfer transfer(0);
        transfer.SetupRead(reader, 0, buffer.size());
        plain->TransferBinaryRead(transfer);
        EXPECT_EQ(transfer.EndReading(), buffer.size());
    }
    EXPECT_EQ(WriteObject(*plain), bytes);

    // Byte-swapped, field by field along the layout.
    std::vector<UInt8> swappedBytes = bytes;
    EXPECT_TRUE(SwapStoredBytes(tree, swappedBytes));
    if (std::any_of(bytes.begin(), bytes.end(), [](UInt8 b) { return b != 0; }))
    {
        EXPECT_NE(swappedBytes, bytes);
    }
    dynamic_array<UInt8> swapped;
    swapped.assign(swappedBytes.begin(), swappedBytes.end());
    Object* fromSwapped = Fresh();
    {
        MemoryCacheReader reader(swapped);
        SwappedBinaryReadTransfer transfer(0);
        transfer.SetupRead(reader, 0, swapped.size());
        fromSwapped->TransferSwappedBinaryRead(transfer);
        EXPECT_EQ(transfer.EndReading(), swapped.size());
    }
    EXPECT_EQ(WriteObject(*fromSwapped), bytes);

    // Read under the stored layout.
    Object* fromTree = Fresh();
    {
        MemoryCacheReader reader(buffer);
        TypeTreeReadTransfer transfer(0);
        transfer.SetupRead(reader, toolTree.Root(), 0, buffer.size());
        fromTree->TransferTypeTreeRead(transfer);
        EXPECT_EQ(transfer.EndReading(), buffer.size());
    }
    EXPECT_EQ(WriteObject(*fromTree), bytes);

    for (Object* object : {layout, plain, fromSwapped, fromTree})
        Object::DeleteObjectNow(object);
}

INSTANTIATE_TEST_SUITE_P(Classes, CanvasStoredForm, ::testing::ValuesIn(kStoredFormCases),
                         [](const ::testing::TestParamInfo<StoredFormCase>& info) { return std::string(info.param.name); });

TEST_F(CanvasFixture, ReadValuesAndTheCameraReferenceRemap)
{
    sample_canvas::StoredCanvas stored;
    stored.renderMode = 1;
    stored.camera.fileID = 42;
    stored.planeDistance = 12.5f;
    stored.sortingOrder = -300;
    stored.targetDisplay = 3;
    stored.overrideSorting = true;
    const dynamic_array<UInt8> bytes = WriteBinary(stored);
    auto* canvas = static_cast<UI::Canvas*>(Object::Produce(UI::Canvas::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    {
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer(0);
        transfer.SetupRead(reader, 0, bytes.size());
        canvas->TransferBinaryRead(transfer);
        EXPECT_EQ(transfer.EndReading(), bytes.size());
    }
    EXPECT_EQ(canvas->GetRenderMode(), 1);
    EXPECT_EQ(canvas->GetPlaneDistance(), 12.5f);
    EXPECT_EQ(canvas->GetSortingOrder(), -300);
    EXPECT_EQ(canvas->GetTargetDisplay(), 3);
    EXPECT_TRUE(canvas->GetOverrideSorting());

    struct Recorder : GenerateIDFunctor
    {
        std::vector<std::pair<SInt32, UInt32>> seen;
        SInt32 GenerateInstanceID(SInt32 id, UInt32 metaFlags) override
        {
            seen.emplace_back(id, metaFlags);
            return id;
        }
    } recorder;
    PPtrRemapTransfer remap(0, recorder, true);
    canvas->TransferPPtrRemap(remap);
    ASSERT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen[1].first, 42);
    EXPECT_EQ(recorder.seen[1].second & 2048u, 2048u);
    Object::DeleteObjectNow(canvas);
}
