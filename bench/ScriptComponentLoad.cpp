// Reading 10,000 script components out of a serialized file that stores type trees, beside the same
// components stored without them. A behaviour whose stored tree equals the tree its bound script
// generates reads through the binary path, so the stored trees should cost little beyond the one
// comparison per script. Goal: the file with trees within 1.5x of the file without.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Transfer.h"
#include "bench/RatioReporter.h"
#include "bench/ScriptBenchWorld.h"

namespace
{
constexpr int kComponentCount = 10000;

using script_bench::Mover;

// References stored as instance IDs: the file's one script is found again under its own ID.
class InstanceIDReferences : public PersistentManagerInterface
{
public:
    FileReference InstanceIDToFileReference(SInt32 instanceID, UInt32) override
    {
        FileReference reference;
        reference.pathID = instanceID;
        return reference;
    }
    SInt32 FileReferenceToInstanceID(const FileReference& reference, UInt32) override
    {
        return SInt32(reference.pathID);
    }
};

struct OpenFile
{
    dynamic_array<UInt8> bytes;
    SerializedFile* file = nullptr;

    void Open(const std::vector<UInt8>& written)
    {
        bytes.assign(written.begin(), written.end());
        file = CreateSerializedFile();
        if (file->InitializeRead(new MemoryCacheReader(bytes), nullptr, 0) != 0) file = nullptr;
    }
};

struct LoadWorld
{
    InstanceIDReferences references;
    std::vector<QorvaxBehaviour*> behaviours;
    OpenFile withTrees;
    OpenFile withoutTrees;

    LoadWorld()
    {
        script_bench::StartObjectModel();
        script_bench::StartScripting("Bench.dll", &script_bench::DeclareMover);
        GetCoreScriptingClasses();
        SetPersistentManagerInterface(&references);

        QorvaxScript* script = CreateQorvaxScriptForClass(scripting_detail::Engine(qorvax::ClassOf<Mover>()));
        // The loader binds each behaviour's script when it produces it, before reading its data.
        for (int i = 0; i < kComponentCount; ++i)
        {
            auto* behaviour = static_cast<QorvaxBehaviour*>(
                Object::Produce(QorvaxBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            behaviour->Reset();
            behaviour->SetScript(PPtr<QorvaxScript>(script));
            behaviours.push_back(behaviour);
        }

        QorvaxBehaviour& source = *behaviours.front();
        Mover* mover = reinterpret_cast<Mover*>(source.GetInstance());
        mover->health = 100;
        mover->speed = 2.5f;
        mover->active = true;
        mover->position = TovraEngine::Vector3{1.0f, 2.0f, 3.0f};
        mover->label = reinterpret_cast<qorvax::String*>(ScriptingStringNew("mover"));
        mover->path = qorvax::NewArray<int32_t>(8);
        for (int32_t i = 0; i < 8; ++i) (*mover->path)[i] = i;

        dynamic_array<UInt8> record(kMemTempAlloc);
        MemoryCacheWriter cache(record);
        BinaryWriteTransfer write(kTransferFileReferences);
        write.SetupWrite(cache);
        source.TransferBinaryWrite(write);
        write.CompleteWriting();
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, kTransferFileReferences);
        source.TransferTypeTreeBuild(build);

        for (const bool trees : {true, false})
        {
            SerializedFileWriter writer;
            writer.SetWriteTypeTrees(trees);
            writer.AddType(1, trees ? &tree : nullptr);
            writer.AddScriptType(0, script->GetInstanceID());
            for (int i = 0; i < kComponentCount; ++i)
                writer.AddObject(i + 1, QorvaxBehaviour::kClassID, record.data(), record.size(), 1, 0);
            (trees ? withTrees : withoutTrees).Open(writer.Write());
        }
    }
};

LoadWorld& GetLoadWorld()
{
    static LoadWorld world;
    return world;
}

void ReadAll(benchmark::State& state, OpenFile& file)
{
    LoadWorld& world = GetLoadWorld();
    if (file.file == nullptr)
    {
        state.SkipWithError("the file did not open");
        return;
    }
    bool throughStoredTree = false;
    for (auto _ : state)
    {
        for (int i = 0; i < kComponentCount; ++i)
        {
            bool storedTreeUsed = false;
            file.file->ReadObject(i + 1, 1, true, nullptr, &storedTreeUsed, *world.behaviours[size_t(i)]);
            throughStoredTree |= storedTreeUsed;
        }
    }
    if (throughStoredTree) state.SkipWithError("a component was read through its stored tree");
    if (reinterpret_cast<Mover*>(world.behaviours.back()->GetInstance())->health != 100)
        state.SkipWithError("the components did not read their fields");
    state.SetItemsProcessed(state.iterations() * kComponentCount);
}

void BM_ScriptComponentsWithTypeTrees(benchmark::State& state)
{
    ReadAll(state, GetLoadWorld().withTrees);
}
BENCHMARK(BM_ScriptComponentsWithTypeTrees);

void BM_ScriptComponentsWithoutTypeTrees(benchmark::State& state)
{
    ReadAll(state, GetLoadWorld().withoutTrees);
}
BENCHMARK(BM_ScriptComponentsWithoutTypeTrees);
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    const bool ran =
        RunBenchmarksAndPrintRatios(argc, argv,
                                    {
                                        {"BM_ScriptComponentsWithTypeTrees",
                                         "BM_ScriptComponentsWithoutTypeTrees", 1.5, ""},
                                    });
    return ran ? 0 : 1;
}
