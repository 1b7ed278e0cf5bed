#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Bindings/PravikAnimation.h"
#include "Runtime/Animation/Bindings/Tests/ValueSetTestSupport.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayerBinding.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Rendering/Lights/LightPropertyBinding.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Rendering/Renderers/BlendShapeBinding.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Rendering/Renderers/Tests/RendererTestSupport.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "tools/serialized_file_writer/SampleRenderers.h"

namespace
{
// A strip of four vertices along x: the first two follow bone 0, the last two bone 1, one bone
// each; identity bind poses; blend-shape channels named "c0".. that each lift vertex c by y = 1.
struct SkinnedStripShape
{
    int channels = 0;
    bool normals = false;
    int bindPoses = 2;
    int boneNameHashes = 2;
};

class SkinnedRendererFixture : public RendererComponentFixture
{
protected:
    Mesh* MakeSkinnedStrip(const SkinnedStripShape& shape)
    {
        Mesh* mesh = NewObjectWithLabel<Mesh>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(mesh);
        m_Meshes.push_back(mesh);
        SharedMeshData& data = mesh->GetWritableMeshData();
        data.m_Skin.resize_initialized(4, BoneInfluence{{1, 0, 0, 0}, {0, 0, 0, 0}});
        data.m_Skin[2].boneIndex[0] = data.m_Skin[3].boneIndex[0] = 1;
        data.m_BindPose.resize_initialized(size_t(shape.bindPoses), Matrix4x4f());
        dynamic_array<uint32_t> hashes(kMemTempAlloc);
        for (int i = 0; i < shape.boneNameHashes; ++i)
            hashes.push_back(uint32_t(1000 + i));
        mesh->SetBoneNameHashes(hashes);
        ShaderChannelMask channels = 1u << kShaderChannelVertex;
        if (shape.normals) channels |= 1u << kShaderChannelNormal;
        mesh->ResizeVertices(4, channels);
        VertexData& vertices = mesh->GetWritableMeshData().m_VertexData;
        const uint32_t stride = vertices.GetStream(0).stride;
        for (uint32_t v = 0; v < 4; ++v)
        {
            float* p = reinterpret_cast<float*>(vertices.GetDataPtr() + v * stride);
            p[0] = float(v);
            p[1] = p[2] = 0;
            if (shape.normals)
            {
                p[3] = p[4] = 0;
                p[5] = 1;
            }
        }
        const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
        mesh->SetIndexData(indices, 6);
        SubMesh subMesh;
        subMesh.indexCount = 6;
        subMesh.vertexCount = 4;
        mesh->SetSubMeshes(&subMesh, 1);
        BlendShapeData& shapes = mesh->GetWritableMeshData().m_Shapes;
        for (int c = 0; c < shape.channels; ++c)
        {
            BlendShapeVertex delta;
            delta.vertex = Vector3f(0, 1, 0);
            delta.index = uint32_t(c % 4);
            shapes.vertices.push_back(delta);
            MeshBlendShape frame;
            frame.firstVertex = uint32_t(c);
            frame.vertexCount = 1;
            shapes.shapes.push_back(frame);
            MeshBlendShapeChannel channel;
            const std::string name = "c" + std::to_string(c);
            channel.name = SharedString(name.c_str());
            channel.nameHash = ComputeAnimationAttribute(name.c_str());
            channel.frameIndex = c;
            channel.frameCount = 1;
            shapes.channels.push_back(channel);
            shapes.fullWeights.push_back(100.0f);
        }
        return mesh;
    }

    // A renderer on its own game object with two bone children at x = 0 and x = 2.
    SkinnedMeshRenderer* MakeSkinnedRenderer(Mesh* mesh, bool withBones = true)
    {
        GameObject* gameObject = MakeGameObject();
        auto* renderer = Produce<SkinnedMeshRenderer>();
        renderer->FullReset();
        renderer->Reset();
        gameObject->AddComponentInternal(renderer);
        gameObject->Activate();
        if (withBones)
        {
            dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
            for (int b = 0; b < 2; ++b)
            {
                GameObject* boneObject = MakeGameObject(Vector3f(0, 0, 0));
                boneObject->Activate();
                m_Bones[b] = static_cast<Transform*>(boneObject->QueryTransform());
                bones.push_back(PPtr<Transform>(m_Bones[b]));
            }
            renderer->SetBones(bones);
        }
        renderer->SetMesh(mesh);
        renderer->AwakeAfterLoad(0);
        return renderer;
    }

    Transform* m_Bones[2] = {};
};

std::vector<float> SkinToMemory(SkinnedMeshRenderer& renderer)
{
    SkinMeshInfo* info = renderer.PrepareSkin(SkinnedMeshRenderer::kSkinNoBufferResize |
                                                  SkinnedMeshRenderer::kSkinToMemory,
                                              nullptr);
    if (info == nullptr) return {};
    DeformSkinnedMesh(*info);
    SkinMeshInfo::Release(info);
    const dynamic_array<uint8_t>& bytes = renderer.GetSkinnedVertices();
    std::vector<float> floats(bytes.size() / 4);
    std::memcpy(floats.data(), bytes.data(), bytes.size());
    return floats;
}
} // namespace

using SkinnedMeshRendererComponent = SkinnedRendererFixture;

TEST_F(SkinnedMeshRendererComponent, TwoBoneStripFollowsItsBonesInRootSpace)
{
    SkinnedMeshRenderer* renderer = MakeSkinnedRenderer(MakeSkinnedStrip({}));
    m_Bones[1]->SetPosition(Vector3f(0, 5, 0));
    renderer->GetGameObject().QueryTransform();
    static_cast<Transform*>(renderer->GetGameObject().QueryTransform())->SetPosition(Vector3f(10, 0, 0));
    const std::vector<float> skinned = SkinToMemory(*renderer);
    ASSERT_EQ(skinned.size(), 12u);
    // Skin space is the root's (the renderer's transform): bone matrices come out shifted by -10 in x.
    const float expected[12] = {-10, 0, 0, -9, 0, 0, -8, 5, 0, -7, 5, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(skinned[size_t(i)], expected[i]) << i;
}

TEST_F(SkinnedMeshRendererComponent, BlendShapeWeightsGrowOnWriteAndRefuseOutOfRange)
{
    SkinnedStripShape shape;
    shape.channels = 5;
    SkinnedMeshRenderer* renderer = MakeSkinnedRenderer(MakeSkinnedStrip(shape));
    ASSERT_EQ(renderer->GetBlendShapeCount(), 5);
    renderer->SetBlendShapeWeight(0, 1.0f);
    renderer->SetBlendShapeWeight(1, 2.0f);
    EXPECT_EQ(renderer->GetBlendShapeWeights().size(), 5u);

    SkinnedMeshRenderer* shortWeights = MakeSkinnedRenderer(MakeSkinnedStrip(shape));
    // Two stored weights, as data with fewer weights than channels would give.
    dynamic_array<float>& weights = const_cast<dynamic_array<float>&>(shortWeights->GetBlendShapeWeights());
    weights.push_back(1.0f);
    weights.push_back(2.0f);
    EXPECT_EQ(shortWeights->GetBlendShapeWeight(3), 0.0f);
    shortWeights->SetBlendShapeWeight(3, 50.0f);
    ASSERT_EQ(shortWeights->GetBlendShapeWeights().size(), 5u);
    EXPECT_EQ(shortWeights->GetBlendShapeWeights()[2], 0.0f);
    EXPECT_EQ(shortWeights->GetBlendShapeWeight(3), 50.0f);
    EXPECT_EQ(shortWeights->GetBlendShapeWeight(1), 2.0f);

    LogCapture log;
    shortWeights->SetBlendShapeWeight(5, 9.0f);
    EXPECT_EQ(log.Count("Array index (5) is out of bounds (size=5)"), 1);
    EXPECT_EQ(shortWeights->GetBlendShapeWeights().size(), 5u);
    EXPECT_EQ(shortWeights->GetBlendShapeWeight(5), 0.0f);
}

TEST_F(SkinnedMeshRendererComponent, PreparedRecordCarriesWeightsUpToTheLastAboveThreshold)
{
    SkinnedStripShape shape;
    shape.channels = 4;
    SkinnedMeshRenderer* renderer = MakeSkinnedRenderer(MakeSkinnedStrip(shape));
    const float weights[4] = {0.0f, 0.00005f, 30.0f, 0.0f};
    for (uint32_t i = 0; i < 4; ++i)
        renderer->SetBlendShapeWeight(i, weights[i]);
    SkinMeshInfo* info = renderer->PrepareSkin(SkinnedMeshRenderer::kSkinNoBufferResize, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->blendShapeCount, 3);
    EXPECT_EQ(info->boneCount, 2);
    EXPECT_FALSE(info->skinOnGPU);
    SkinMeshInfo::Release(info);

    const std::vector<float> skinned = SkinToMemory(*renderer);
    ASSERT_EQ(skinned.size(), 12u);
    for (int v = 0; v < 4; ++v)
        EXPECT_FLOAT_EQ(skinned[size_t(v) * 3 + 1], v == 2 ? 0.3f : 0.0f) << v;
}

TEST_F(SkinnedMeshRendererComponent, MismatchedBoneDataIsRefusedWithItsMessage)
{
    {
        SkinnedStripShape shape;
        shape.bindPoses = 4;
        shape.boneNameHashes = 3;
        SkinnedMeshRenderer* renderer = MakeSkinnedRenderer(MakeSkinnedStrip(shape), false);
        LogCapture log;
        renderer->BindToAnimator();
        renderer->BindToAnimator();
        EXPECT_EQ(log.Count("Bones do not match bindpose."), 2);
        EXPECT_EQ(renderer->GetBoundAnimator(), nullptr);
    }
    {
        // One bind pose, but the influences name bone 1.
        SkinnedStripShape shape;
        shape.bindPoses = 1;
        shape.boneNameHashes = 1;
        SkinnedMeshRenderer* renderer = MakeSkinnedRenderer(MakeSkinnedStrip(shape));
        LogCapture log;
        EXPECT_EQ(renderer->PrepareSkin(SkinnedMeshRenderer::kSkinNoBufferResize, nullptr), nullptr);
        EXPECT_EQ(log.Count("Bone influences do not match bones."), 1);
    }
}

// A particle shape's pose: skin matrices in the given space, nothing to write, never for the GPU.
TEST_F(SkinnedMeshRendererComponent, ShapeSkinCarriesMatrixTimesBoneTimesBindPose)
{
    SkinnedMeshRenderer* renderer = MakeSkinnedRenderer(MakeSkinnedStrip({}));
    Mesh* mesh = renderer->GetCachedMesh();
    mesh->GetWritableMeshData().m_BindPose[1] = Matrix4x4f::MakeTranslation(Vector3f(-2, 0, 0));
    m_Bones[0]->SetPosition(Vector3f(0, 1, 0));
    m_Bones[1]->SetPosition(Vector3f(2, 3, 0));
    renderer->SetQuality(2);
    const Matrix4x4f matrix = Matrix4x4f::MakeTranslation(Vector3f(-10, 0, 0));
    SkinMeshInfo* info = renderer->PrepareShapeSkin(matrix);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->boneCount, 2);
    EXPECT_EQ(info->bonesPerVertex, 2);
    EXPECT_EQ(info->influences, mesh->GetSkinInfluence(2));
    EXPECT_EQ(info->vertexCount, 4);
    EXPECT_EQ(info->blendShapeCount, 0);
    EXPECT_EQ(info->output, nullptr);
    EXPECT_FALSE(info->skinOnGPU);
    EXPECT_NE(info->sharedMeshData, nullptr);
    // Bone 0: (-10, 0, 0) + (0, 1, 0); bone 1: (-10, 0, 0) + (2, 3, 0) + (-2, 0, 0).
    const Vector3f origins[2] = {{-10, 1, 0}, {-10, 3, 0}};
    for (int b = 0; b < 2; ++b)
    {
        EXPECT_EQ(info->boneMatrices[b].GetPosition(), origins[b]) << b;
        EXPECT_EQ(info->boneMatrices[b].MultiplyVector3(Vector3f(1, 2, 3)), Vector3f(1, 2, 3)) << b;
    }
    SkinMeshInfo::Release(info);
}

TEST_F(SkinnedMeshRendererComponent, ShapeSkinIsNullWithoutBindPosesOrBonesAndForBadInfluences)
{
    SkinnedStripShape unposed;
    unposed.bindPoses = 0;
    EXPECT_EQ(MakeSkinnedRenderer(MakeSkinnedStrip(unposed))->PrepareShapeSkin(Matrix4x4f()), nullptr);
    // No bones and no animator to bind to.
    EXPECT_EQ(MakeSkinnedRenderer(MakeSkinnedStrip({}), false)->PrepareShapeSkin(Matrix4x4f()), nullptr);
    SkinnedStripShape oneBindPose;
    oneBindPose.bindPoses = 1;
    SkinnedMeshRenderer* renderer = MakeSkinnedRenderer(MakeSkinnedStrip(oneBindPose));
    LogCapture log;
    EXPECT_EQ(renderer->PrepareShapeSkin(Matrix4x4f()), nullptr);
    EXPECT_EQ(log.Count("Bone influences do not match bones."), 1);
}

TEST_F(SkinnedMeshRendererComponent, QualityTwoOrFourMarksNonUniformScale)
{
    struct Case
    {
        int quality;
        bool nonUniform;
    };
    for (const Case c : {Case{1, false}, Case{2, true}, Case{4, true}})
    {
        SkinnedMeshRenderer* renderer = MakeSkinnedRenderer(MakeSkinnedStrip({}));
        renderer->SetQuality(c.quality);
        renderer->SetTransformDirty();
        EXPECT_EQ((renderer->GetTransformInfo().transformType & 2) != 0, c.nonUniform) << c.quality;
    }
}

TEST_F(SkinnedMeshRendererComponent, BoundsComeFromTheBonesAndStayUntilDirty)
{
    SkinnedMeshRenderer* renderer = MakeSkinnedRenderer(MakeSkinnedStrip({}));
    renderer->SetQuality(1);
    renderer->SetTransformDirty();
    const AABB world = renderer->GetWorldAABB();
    EXPECT_FALSE(renderer->IsAABBDirty());
    EXPECT_FLOAT_EQ(world.m_Center.x, 1.5f);
    EXPECT_FLOAT_EQ(world.m_Extent.x, 1.5f);
    // Without update-when-offscreen a moved bone leaves the stored box alone.
    m_Bones[1]->SetPosition(Vector3f(0, 5, 0));
    renderer->SetTransformDirty();
    (void)renderer->GetWorldAABB();
    EXPECT_FLOAT_EQ(renderer->GetStoredAABB().m_Extent.y, 0.0f);
    renderer->SetUpdateWhenOffscreen(true);
    renderer->SetTransformDirty();
    EXPECT_FLOAT_EQ(renderer->GetWorldAABB().m_Extent.y, 2.5f);
}

TEST_F(SkinnedMeshRendererComponent, VisibilityMovesTheRendererInAndOutOfTheSkinList)
{
    SkinnedMeshRenderer* renderer = MakeSkinnedRenderer(MakeSkinnedStrip({}));
    const size_t before = SkinnedMeshRenderer::GetVisibleSkinCount();
    renderer->BecameVisible();
    EXPECT_TRUE(renderer->IsInSkinList());
    EXPECT_EQ(SkinnedMeshRenderer::GetVisibleSkinCount(), before + 1);
    dynamic_array<SkinnedMeshRenderer*> processed(kMemTempAlloc);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, &processed);
    ASSERT_EQ(processed.size(), 1u);
    EXPECT_EQ(processed[0], renderer);
    renderer->SyncGeometryJob();
    renderer->BecameInvisible();
    EXPECT_FALSE(renderer->IsInSkinList());
    renderer->BecameVisible();
    renderer->Deactivate(0);
    EXPECT_FALSE(renderer->IsInSkinList());
}

TEST(SkinnedMeshRendererBlendShapeBinding, AttributesNeedTheExactPrefixAndMapToChannelNames)
{
    BlendshapePropertyBinding binding;
    GenericBinding out;
    EXPECT_TRUE(binding.MatchAttribute("blendShape.Smile", false, out));
    EXPECT_EQ(out.attribute, ComputeAnimationAttribute("Smile"));
    EXPECT_FALSE(binding.MatchAttribute("BlendShape.Smile", false, out));
    EXPECT_FALSE(binding.MatchAttribute("blendshape.Smile", false, out));
    EXPECT_FALSE(binding.MatchAttribute("blendShape.Smile", true, out));
    GenericBinding bound;
    bound.attribute = 7;
    EXPECT_STREQ(binding.CurveAttributeToSerializedPath(nullptr, bound), "m_BlendShapeWeights.Array.data[7]");
}

TEST_F(SkinnedMeshRendererComponent, PropertyPathsMapToChannelsTheMeshHas)
{
    BlendshapePropertyBinding binding;
    for (int channels : {2, 3})
    {
        SkinnedStripShape shape;
        shape.channels = channels;
        SkinnedMeshRenderer* renderer = MakeSkinnedRenderer(MakeSkinnedStrip(shape));
        EXPECT_STREQ(binding.SerializedPropertyPathToCurveAttribute(renderer, "m_BlendShapeWeights.Array.data[2]"),
                     channels == 3 ? "blendShape.c2" : "")
            << channels;
        EXPECT_STREQ(binding.SerializedPropertyPathToCurveAttribute(renderer, "m_BlendShapeWeights.Array.data[ +1]"),
                     "blendShape.c1");
        EXPECT_STREQ(binding.SerializedPropertyPathToCurveAttribute(renderer, "m_BlendShapeWeights.Array.data[]"),
                     "blendShape.c0");
        EXPECT_STREQ(binding.SerializedPropertyPathToCurveAttribute(renderer, "m_Materials.Array.data[0]"), "");
        GenericBinding generated;
        ASSERT_TRUE(binding.MatchAttribute("blendShape.c1", false, generated));
        BoundCurve curve;
        EXPECT_EQ(binding.ResolveTarget(renderer, generated, curve), int(kAnimationBindingFloat));
        binding.WriteFloat(curve, 40.0f);
        EXPECT_EQ(renderer->GetBlendShapeWeight(1), 40.0f);
        EXPECT_EQ(binding.ReadFloat(curve), 40.0f);
        ASSERT_TRUE(binding.MatchAttribute("blendShape.missing", false, generated));
        EXPECT_EQ(binding.ResolveTarget(renderer, generated, curve), -1);
    }
}

TEST_F(SkinnedMeshRendererComponent, StoredFormLoadsUnderEitherMeshNameAndClampsQuality)
{
    struct Case
    {
        bool formerName;
        int32_t storedQuality, expectedQuality;
    };
    for (const Case c : {Case{false, 0, 0}, Case{true, 2, 2}, Case{false, 3, 4}, Case{false, -2, 1}, Case{true, 9, 4}})
    {
        sample_renderers::StoredSkinnedMeshRenderer stored;
        stored.formerMeshFieldName = c.formerName;
        stored.mesh = sample_renderers::StoredReference<sample_renderers::kMeshReference>(4242);
        stored.quality = c.storedQuality;
        stored.blendShapeWeights = {1.5f, 2.5f};
        stored.bones.emplace_back(77);
        stored.aabb.center = Vector3f(1, 2, 3);
        stored.dirtyAABB = false;
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        MemoryCacheWriter cache(bytes);
        BinaryWriteTransfer write(0);
        write.SetupWrite(cache);
        write.TransferRoot(stored, "SkinnedMeshRenderer");
        write.CompleteWriting();
        TypeTree tree;
        GenerateTypeTree(stored, "SkinnedMeshRenderer", tree, 0);

        auto* renderer = Produce<SkinnedMeshRenderer>();
        MemoryCacheReader reader(bytes);
        TypeTreeReadTransfer read(0);
        read.SetupRead(reader, tree.Root(), 0, bytes.size());
        read.TransferRoot(*renderer, "SkinnedMeshRenderer");
        read.EndReading();
        EXPECT_EQ(renderer->GetMeshInstanceID(), 4242) << "former name " << c.formerName;
        EXPECT_EQ(renderer->GetQuality(), c.expectedQuality) << c.storedQuality;
        ASSERT_EQ(renderer->GetBlendShapeWeights().size(), 2u);
        EXPECT_EQ(renderer->GetBlendShapeWeights()[1], 2.5f);
        ASSERT_EQ(renderer->GetBones().size(), 1u);
        EXPECT_EQ(renderer->GetBones()[0].GetInstanceID(), 77);
        EXPECT_FALSE(renderer->IsAABBDirty());
        EXPECT_EQ(renderer->GetStoredAABB().m_Center.z, 3.0f);
        DestroyObjectForTest(renderer);
    }
}

TEST_F(SkinnedMeshRendererComponent, WithoutBonesOrAnAnimatorTheMeshIsCopiedWithItsShapes)
{
    SkinnedStripShape shape;
    shape.channels = 2;
    SkinnedMeshRenderer* renderer = MakeSkinnedRenderer(MakeSkinnedStrip(shape), false);
    renderer->SetBlendShapeWeight(1, 100.0f);
    SkinMeshInfo* info = renderer->PrepareSkin(SkinnedMeshRenderer::kSkinNoBufferResize, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->boneCount, 0);
    EXPECT_EQ(info->blendShapeCount, 2);
    EXPECT_EQ(renderer->GetBoundAnimator(), nullptr);
    SkinMeshInfo::Release(info);
    const std::vector<float> copied = SkinToMemory(*renderer);
    const float expected[12] = {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 0, 0};
    ASSERT_EQ(copied.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(copied[size_t(i)], expected[i]) << i;
}

namespace
{
// The animation module as the renderer reaches it: a skeleton of named bones (by name hash) each at
// a world translation, and a skinning job writing those; it records what it was asked and hands
// out a pose fence of its own.
class SkinAnimationDouble : public IAnimation
{
public:
    SkinAnimationDouble() : m_Previous(GetDizezidAnimation()), m_PreviousJob(GetAnimatorSkinningJob())
    {
        SetDizezidAnimation(this);
        SetAnimatorSkinningJob(&SkinJob);
        s_Current = this;
    }
    ~SkinAnimationDouble() override
    {
        SetDizezidAnimation(m_Previous);
        SetAnimatorSkinningJob(m_PreviousJob);
        s_Current = nullptr;
    }

    bool BindSkeletonBones(Tovra::Component&, const uint32_t* hashes, int count, uint16_t* out) override
    {
        mapped.emplace_back(hashes, hashes + count);
        for (int i = 0; i < count; ++i)
        {
            auto found = std::find(skeleton.begin(), skeleton.end(), hashes[i]);
            if (found == skeleton.end()) return false;
            out[i] = uint16_t(found - skeleton.begin());
        }
        return true;
    }
    JobGroupHandle* GetAnimatorFence(Tovra::Component&) override { return &poseFence; }

    std::vector<uint32_t> skeleton;
    std::vector<Vector3f> positions;
    std::vector<std::vector<uint32_t>> mapped;
    std::vector<AnimatorSkinningJobData> requests;
    JobGroupHandle poseFence;

private:
    static void SkinJob(void* userData, uint32_t)
    {
        auto* data = static_cast<AnimatorSkinningJobData*>(userData);
        s_Current->requests.push_back(*data);
        for (int i = 0; i < data->boneCount; ++i)
            data->output[i] = Matrix4x4f::MakeTranslation(s_Current->positions[data->boneIndices[i]]);
        DeleteObjectWithLabel(data, kMemTempJobAlloc);
    }

    static SkinAnimationDouble* s_Current;
    IAnimation* m_Previous;
    JobFunc* m_PreviousJob;
};
SkinAnimationDouble* SkinAnimationDouble::s_Current = nullptr;

uint32_t ZlibPathHash(const char* path)
{
    return uint32_t(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(path), uInt(std::strlen(path))));
}

class SkinnedAnimatorFixture : public SkinnedRendererFixture
{
protected:
    // The strip's renderer without bone transforms on a child named "Body" of an animator's game
    // object named "Rig" (or on the animator's own object).
    SkinnedMeshRenderer* MakeAnimatedStrip(bool animatorOnRenderer, uint32_t rootBoneNameHash = 0)
    {
        Mesh* mesh = MakeSkinnedStrip({});
        mesh->SetRootBoneNameHash(rootBoneNameHash);
        SkinnedMeshRenderer* renderer = MakeSkinnedRenderer(mesh, false);
        GameObject& body = renderer->GetGameObject();
        body.SetName("Body");
        GameObject* rig = animatorOnRenderer ? &body : MakeGameObject();
        rig->SetName("Rig");
        if (!animatorOnRenderer)
            static_cast<Transform*>(body.QueryTransform())->SetParent(static_cast<Transform*>(rig->QueryTransform()));
        m_Animator = static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        rig->AddComponentInternal(m_Animator);
        return renderer;
    }

    Animator* m_Animator = nullptr;
    SkinAnimationDouble m_Animation;
};
} // namespace

using SkinnedMeshRendererAnimator = SkinnedAnimatorFixture;

// The renderer's own skeleton index comes from the mesh's root-bone hash, or else from the CRC-32
// of its path below the animator; on the animator's own object it is 0 and nothing is asked.
TEST_F(SkinnedMeshRendererAnimator, BindingMapsTheRootThenTheBoneNameHashes)
{
    const uint32_t bodyHash = ZlibPathHash("Body");
    struct Case
    {
        const char* name;
        bool animatorOnRenderer;
        uint32_t rootBoneNameHash;
        uint32_t askedRoot; // 0: not asked
        uint16_t rootIndex;
    };
    const Case cases[] = {
        {"path below the animator", false, 0, bodyHash, 2},
        {"stored root hash", false, 77, 77, 3},
        {"animator on the renderer", true, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        m_Animation.skeleton = {1000, 1001, bodyHash, 77};
        m_Animation.positions.assign(4, Vector3f(0, 0, 0));
        m_Animation.mapped.clear();
        SkinnedMeshRenderer* renderer = MakeAnimatedStrip(c.animatorOnRenderer, c.rootBoneNameHash);
        renderer->BindToAnimator();
        EXPECT_EQ(renderer->GetBoundAnimator(), m_Animator) << c.name;
        std::vector<std::vector<uint32_t>> expected;
        if (c.askedRoot != 0) expected.push_back({c.askedRoot});
        expected.push_back({1000, 1001});
        EXPECT_EQ(m_Animation.mapped, expected) << c.name;
        Matrix4x4f world[2];
        ASSERT_TRUE(renderer->GetBoneWorldMatrices(world, 2)) << c.name;
        EXPECT_EQ(m_Animation.requests.back().rootIndex, c.rootIndex) << c.name;
    }
}

TEST_F(SkinnedMeshRendererAnimator, AnUnknownRootLeavesTheRendererUnbound)
{
    m_Animation.skeleton = {1000, 1001};
    SkinnedMeshRenderer* renderer = MakeAnimatedStrip(false);
    renderer->BindToAnimator();
    EXPECT_EQ(renderer->GetBoundAnimator(), nullptr);
    EXPECT_EQ(m_Animation.mapped.size(), 1u);
}

// Without bone transforms the pose comes from the animator: world matrices in world space, skinned
// vertices in the renderer's space; the binding listens until the animator says it is going.
TEST_F(SkinnedMeshRendererAnimator, TheAnimatorsPoseSkinsTheStripUntilItGoes)
{
    m_Animation.skeleton = {1000, 1001};
    m_Animation.positions = {Vector3f(0, 0, 0), Vector3f(0, 5, 0)};
    SkinnedMeshRenderer* renderer = MakeAnimatedStrip(true);
    static_cast<Transform*>(renderer->GetGameObject().QueryTransform())->SetPosition(Vector3f(10, 0, 0));

    Matrix4x4f world[2];
    ASSERT_TRUE(renderer->GetBoneWorldMatrices(world, 2));
    EXPECT_EQ(renderer->GetBoundAnimator(), m_Animator);
    ASSERT_EQ(m_Animation.requests.size(), 1u);
    EXPECT_TRUE(m_Animation.requests[0].globalMatrices);
    EXPECT_EQ(m_Animation.requests[0].boneCount, 2);
    EXPECT_FLOAT_EQ(world[1].GetPosition().y, 5.0f);

    const std::vector<float> skinned = SkinToMemory(*renderer);
    const float expected[12] = {-10, 0, 0, -9, 0, 0, -8, 5, 0, -7, 5, 0};
    ASSERT_EQ(skinned.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(skinned[size_t(i)], expected[i]) << i;

    // Clearing its bindings tells the renderers bound to its skeleton (object event 3).
    m_Animator->ClearBindings();
    EXPECT_EQ(renderer->GetBoundAnimator(), nullptr);
}

// Deleted before the renderer, the animator leaves no binding behind (the renderer's own clean-up
// would otherwise reach the freed animator).
TEST_F(SkinnedMeshRendererAnimator, AnAnimatorDeletedFirstLeavesNoBinding)
{
    m_Animation.skeleton = {1000, 1001};
    SkinnedMeshRenderer* renderer = MakeAnimatedStrip(true);
    renderer->BindToAnimator();
    ASSERT_EQ(renderer->GetBoundAnimator(), m_Animator);
    DestroyComponent(m_Animator->GetGameObject(), *m_Animator);
    EXPECT_EQ(renderer->GetBoundAnimator(), nullptr);
}

TEST_F(SkinnedMeshRendererAnimator, BonesThatTheSkeletonLacksGiveNoSkin)
{
    m_Animation.skeleton = {1000};
    SkinnedMeshRenderer* renderer = MakeAnimatedStrip(true);
    Matrix4x4f world[2];
    EXPECT_FALSE(renderer->GetBoneWorldMatrices(world, 2));
    EXPECT_EQ(renderer->PrepareSkin(SkinnedMeshRenderer::kSkinNoBufferResize, nullptr), nullptr);
}

namespace
{
// The animation module itself in its slots for the test, whatever the program had there.
class InstalledAnimationModule
{
public:
    InstalledAnimationModule() : m_Previous(GetDizezidAnimation()), m_PreviousJob(GetAnimatorSkinningJob())
    {
        SetDizezidAnimation(&m_Module);
        SetAnimatorSkinningJob(&SkinFromAnimatorJob);
    }
    ~InstalledAnimationModule()
    {
        SetDizezidAnimation(m_Previous);
        SetAnimatorSkinningJob(m_PreviousJob);
    }
    InstalledAnimationModule(const InstalledAnimationModule&) = delete;
    InstalledAnimationModule& operator=(const InstalledAnimationModule&) = delete;

private:
    PravikAnimation m_Module;
    IAnimation* m_Previous;
    JobFunc* m_PreviousJob;
};

// "Rig" at (10, 0, 0) with an Animator without a transform hierarchy; its children "Body" (the
// strip's renderer, no bone transforms) and "Bone0" with "Bone1" at (0, 5, 0) below it, the strip's
// two bones by path. A clip moves Bone0/Bone1 along x = y = z = t.
class OptimizedAnimatorStrip : public SkinnedRendererFixture
{
protected:
    void TearDown() override
    {
        SkinnedRendererFixture::TearDown();
        if (m_Playable != nullptr) static_cast<AnimationPlayable*>(m_Playable)->DestroySubtree(m_PlayableAllocator);
    }
    GameObject& Named(const char* name, GameObject* parent, const Vector3f& localPosition)
    {
        GameObject& gameObject = *MakeGameObject();
        gameObject.SetName(name);
        auto* transform = static_cast<Transform*>(gameObject.QueryTransform());
        if (parent != nullptr) transform->SetParent(static_cast<Transform*>(parent->QueryTransform()), false);
        transform->SetLocalPosition(localPosition);
        gameObject.Activate();
        return gameObject;
    }

    InstalledAnimationModule m_Module;
    ValueSetClips m_Clips;
    pravik::memory::PravikAllocator m_PlayableAllocator{kMemAnimation};
    AnimationClipPlayable* m_Playable = nullptr;
};
} // namespace

TEST_F(OptimizedAnimatorStrip, TheStripSkinsFromTheAnimatorsPoseThroughTheModule)
{
    Mesh* mesh = MakeSkinnedStrip({});
    dynamic_array<uint32_t> hashes(kMemTempAlloc);
    hashes.push_back(ZlibPathHash("Bone0"));
    hashes.push_back(ZlibPathHash("Bone0/Bone1"));
    mesh->SetBoneNameHashes(hashes);
    SkinnedMeshRenderer* renderer = MakeSkinnedRenderer(mesh, false);
    GameObject& rig = *MakeGameObject(Vector3f(10, 0, 0));
    rig.SetName("Rig");
    auto* animator = static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    animator->Reset();
    animator->m_HasTransformHierarchy = false;
    rig.AddComponentInternal(animator);
    GameObject& body = renderer->GetGameObject();
    body.SetName("Body");
    static_cast<Transform*>(body.QueryTransform())->SetParent(static_cast<Transform*>(rig.QueryTransform()), false);
    GameObject& bone0 = Named("Bone0", &rig, Vector3f(0, 0, 0));
    Transform& bone1 = *static_cast<Transform*>(Named("Bone1", &bone0, Vector3f(0, 5, 0)).QueryTransform());
    rig.Activate();

    m_Playable = AnimationPlayable::Create<AnimationClipPlayable>(m_PlayableAllocator);
    m_Playable->SetClip(m_Clips.Make({{TransformBinding(ZlibPathHash("Bone0/Bone1"), kTransformPosition), {}}}));
    animator->Play(m_Playable, nullptr);
    animator->GetBinding()->AdvanceTime(0.5f);
    GetDirectorManager().RunPhase(3);
    GetDirectorManager().RunPhase(4);

    // In the renderer's space (Body, at the rig's origin): bone 0 where the rig is, bone 1 where the
    // clip put it; the bone transforms themselves are not written.
    const std::vector<float> skinned = SkinToMemory(*renderer);
    EXPECT_EQ(renderer->GetBoundAnimator(), animator);
    const float expected[12] = {0, 0, 0, 1, 0, 0, 2.5f, 0.5f, 0.5f, 3.5f, 0.5f, 0.5f};
    ASSERT_EQ(skinned.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(skinned[size_t(i)], expected[i], 1e-5f) << i;
    EXPECT_EQ(bone1.GetLocalPosition(), Vector3f(0, 5, 0));
}

namespace
{
// A physics module without simulation: it keeps what each cloth update handed it and answers the
// bounds it is given.
class ClothPhysicsDouble : public IPhysics
{
public:
    ClothPhysicsDouble() : m_Previous(GetPhysicsModule()) { SetPhysicsModule(this); }
    ~ClothPhysicsDouble() override { SetPhysicsModule(m_Previous); }

    void SetCapsuleHeight(Tovra::Component&, float) override {}
    Vector3f GetGravity() const override { return Vector3f::zero; }
    void UpdateCloth(void* cloth, void* vertices, void* normals, void* tangents, int stride, bool firstTime) override
    {
        Update update{cloth, normals != nullptr, tangents != nullptr, stride, firstTime, {}};
        const uint8_t* bytes = static_cast<const uint8_t*>(vertices);
        for (int v = 0; v < 4; ++v)
        {
            Vector3f p;
            std::memcpy(&p, bytes + v * stride, sizeof p);
            update.positions.push_back(p);
        }
        updates.push_back(update);
    }
    bool GetClothWorldBounds(void*, AABB& out) override
    {
        out = bounds;
        return true;
    }

    struct Update
    {
        void* cloth;
        bool normals, tangents;
        int stride;
        bool firstTime;
        std::vector<Vector3f> positions;
    };
    std::vector<Update> updates;
    AABB bounds = AABB(Vector3f(12, 1, 0), Vector3f(2, 1, 1));

private:
    IPhysics* m_Previous;
};
} // namespace

// A renderer carrying a cloth is skinned for the cloth, not for drawing: its vertices go to the
// physics module (first when its mesh arrives), and after the simulation its bounds are the
// cloth's in the root's space.
TEST_F(SkinnedMeshRendererComponent, ClothRenderersAreSkinnedForTheirClothAlone)
{
    ClothPhysicsDouble physics;
    int cloth = 0;
    SkinnedStripShape shape;
    shape.normals = true;
    SkinnedMeshRenderer* renderer = MakeSkinnedRenderer(MakeSkinnedStrip(shape));
    m_Bones[1]->SetPosition(Vector3f(0, 5, 0));
    static_cast<Transform*>(renderer->GetGameObject().QueryTransform())->SetPosition(Vector3f(10, 0, 0));
    renderer->SetCloth(&cloth);
    renderer->RefreshCloth();
    ASSERT_EQ(physics.updates.size(), 1u);
    EXPECT_TRUE(physics.updates[0].firstTime);
    EXPECT_TRUE(physics.updates[0].normals);
    EXPECT_FALSE(physics.updates[0].tangents);
    EXPECT_EQ(physics.updates[0].stride, 24);
    EXPECT_FLOAT_EQ(physics.updates[0].positions[2].y, 5.0f);
    EXPECT_FLOAT_EQ(physics.updates[0].positions[0].x, -10.0f);

    renderer->BecameVisible();
    dynamic_array<SkinnedMeshRenderer*> processed(kMemTempAlloc);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, &processed);
    EXPECT_TRUE(processed.empty());
    EXPECT_EQ(physics.updates.size(), 1u);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(false, &processed);
    ASSERT_EQ(processed.size(), 1u);
    EXPECT_EQ(processed[0], renderer);
    ASSERT_EQ(physics.updates.size(), 2u);
    EXPECT_FALSE(physics.updates[1].firstTime);
    EXPECT_EQ(physics.updates[1].cloth, &cloth);

    SkinnedMeshRenderer::UploadClothVertices(processed);
    EXPECT_FALSE(renderer->IsAABBDirty());
    EXPECT_FLOAT_EQ(renderer->GetStoredAABB().m_Center.x, 2.0f);
    EXPECT_FLOAT_EQ(renderer->GetStoredAABB().m_Extent.x, 2.0f);
    renderer->BecameInvisible();
    renderer->SetCloth(nullptr);
}

// Without bones a cloth still gets the mesh, scaled by the root's world scale but not turned.
TEST_F(SkinnedMeshRendererComponent, ABonelessClothGetsTheRootsScaleAlone)
{
    ClothPhysicsDouble physics;
    int cloth = 0;
    SkinnedMeshRenderer* renderer = MakeSkinnedRenderer(MakeSkinnedStrip({}), false);
    Transform* root = static_cast<Transform*>(renderer->GetGameObject().QueryTransform());
    root->SetLocalScale(Vector3f(2, 3, 1));
    root->SetRotation(Quaternionf(0, 0, 0.70710678f, 0.70710678f));
    renderer->SetCloth(&cloth);
    renderer->RefreshCloth();
    ASSERT_EQ(physics.updates.size(), 1u);
    for (int v = 0; v < 4; ++v)
    {
        EXPECT_NEAR(physics.updates[0].positions[size_t(v)].x, 2.0f * float(v), 1e-5f) << v;
        EXPECT_NEAR(physics.updates[0].positions[size_t(v)].y, 0.0f, 1e-5f) << v;
    }
    renderer->SetCloth(nullptr);
}
