// Loading a scene: the sample game bundle with "Stage1" as its first scene, written by the tools.
// For the record, the player's launch from its Data folder to its first presented frame (through
// the application shell, on Mesa), each run in a fresh process, beside a fresh process that reads
// the bytes of every file of the same Data folder and makes as many objects of the same classes as
// the launch made, with no transfer. Then, in the launched player, the serialized-file transfer
// alone: every object of the scene's two files (its level file and its shared assets; script
// components and scripts aside, which need their scripts bound as the loader produces them) read
// again from the open files into objects of its class made for it, beside a raw read of the same
// bytes: one read a file of the stretch from its first such object's data to its last one's end.
// Target: at most 3 times the raw read's cost. For the record, the transfer per byte beside a raw
// read of the two files whole (their headers, type trees and script objects too) per byte. Before
// timing, the transfer must have read exactly the bytes its objects hold in the files, and the
// raw read every byte of those objects.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Classes/TovraAppController.h"
#include "EngineShell/PlayerEntryPoints.h"
#include "EngineShell/ScreenManagerIPhone.h"
#include "Kits/UIKit/NSBundle.h"
#include "Kits/UIKit/RunLoop.h"
#include "Kits/UIKit/UIApplication.h"
#include "Platform/iOS/PlayerPlatformLayer.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "bench/BenchWorld.h"
#include "bench/RatioReporter.h"

extern char** environ;

namespace
{
const char* const kSceneFiles[] = {"level0", "sharedassets0.assets"};

std::string g_Bundle;
std::string g_Self;
TovraAppController* g_App = nullptr;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Every object of the instance map by class.
std::map<int, int> CountObjectsByClass()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::CollectObjectsOfClass(0, objects, 0);
    std::map<int, int> counts;
    for (Object* object : objects) ++counts[object->GetClassID()];
    return counts;
}

// The launch, whose deferred start loads the first scene, and its first presented frame.
bool Launch(int argc, char** argv)
{
    if (!bench_world::LaunchShell(argc, argv, g_Bundle, "TovraAppController")) return false;
    g_App = GetAppController();
    g_App->repaint();
    GetRealGfxDevice().FinishRendering();
    return true;
}

// Child of the load: launches and presents the first frame; prints its time and what it made.
int LoadChild(int argc, char** argv)
{
    const std::map<int, int> before = CountObjectsByClass();
    const Clock::time_point start = Clock::now();
    if (!Launch(argc, argv)) return 1;
    const double seconds = SecondsSince(start);
    std::printf("seconds %.9f\n", seconds);
    for (const auto& [classID, count] : CountObjectsByClass())
    {
        const auto found = before.find(classID);
        const int made = count - (found != before.end() ? found->second : 0);
        if (made > 0) std::printf("class %d %d\n", classID, made);
    }
    std::fflush(stdout);
    // Quit without the shell's shutdown: the parent times the launch only.
    std::_Exit(0);
}

// Child of the baseline: the same files' bytes and as many objects of the same classes.
int BaselineChild(const std::vector<std::pair<int, int>>& classes)
{
    RegisterGeneratedClassList();
    RegisterAllClasses();
    CreateMessageRegistry();
    InitializeGlobalManagerSlots();
    const Clock::time_point start = Clock::now();
    size_t bytes = 0;
    std::vector<char> buffer;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(g_Bundle + "/Data"))
    {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        buffer.resize(size_t(entry.file_size()));
        in.read(buffer.data(), std::streamsize(buffer.size()));
        bytes += size_t(in.gcount());
    }
    int made = 0;
    for (const auto& [classID, count] : classes)
        for (int i = 0; i < count; ++i)
            made += Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault) != nullptr ? 1 : 0;
    std::printf("seconds %.9f\nbytes %zu\nmade %d\n", SecondsSince(start), bytes, made);
    std::fflush(stdout);
    std::_Exit(0);
}

// Runs this program again with the arguments; its output, empty when it failed.
std::string RunChild(const std::vector<std::string>& arguments)
{
    int channel[2];
    if (pipe(channel) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], 1);
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(g_Self.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, g_Self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(channel[1]);
    std::string output;
    char block[4096];
    for (ssize_t got; spawned == 0 && (got = read(channel[0], block, sizeof block)) > 0;) output.append(block, size_t(got));
    close(channel[0]);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return output;
}

double ChildSeconds(const std::string& output)
{
    const size_t at = output.rfind("seconds ");
    return at == std::string::npos ? -1.0 : std::atof(output.c_str() + at + 8);
}

std::vector<std::pair<int, int>> g_LoadedClasses;

void BM_SceneLoadToFirstFrame(benchmark::State& state)
{
    for (auto _ : state)
    {
        const double seconds = ChildSeconds(RunChild({"--load-child", g_Bundle}));
        if (seconds < 0.0)
        {
            state.SkipWithError("the launch failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_ReadFilesAndMakeObjects(benchmark::State& state)
{
    std::vector<std::string> arguments = {"--baseline-child", g_Bundle};
    for (const auto& [classID, count] : g_LoadedClasses) arguments.push_back(std::to_string(classID) + ":" + std::to_string(count));
    for (auto _ : state)
    {
        const double seconds = ChildSeconds(RunChild(arguments));
        if (seconds < 0.0)
        {
            state.SkipWithError("the baseline failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

// The objects of the scene's files, each with an object of its class made for it.
struct SceneObject
{
    SerializedFile* file;
    int fileIndex;
    SInt64 pathID;
    UInt32 bytes;
    Object* target;
    bool inLevel;
    size_t slot; // the file's place in g_FilePaths
};
// The level file's index and the instance IDs its objects are read under, as a scene load gives
// them: base + 2 x local identifier, with no map entries.
int g_LevelFileIndex = -1;
int g_LevelBase = 0, g_LevelEnd = 0;
std::vector<SceneObject> g_Objects;
std::vector<std::string> g_FilePaths;
// Per file, the stretch [first, end) that holds the data of its collected objects.
std::vector<std::pair<UInt64, UInt64>> g_ObjectStretches;
size_t g_TransferredBytes = 0, g_FileBytes = 0, g_StretchBytes = 0;

bool CollectSceneObjects()
{
    PersistentManager& manager = GetPersistentManager();
    for (int index = 0; index < manager.GetFileCount(); ++index)
    {
        const std::string path = manager.GetPathName(index);
        bool scene = false;
        for (const char* name : kSceneFiles) scene = scene || std::filesystem::path(path).filename() == name;
        SerializedFile* file = scene ? manager.GetSerializedFile(path) : nullptr;
        if (file == nullptr) continue;
        g_FilePaths.push_back(manager.RemapToAbsolutePath(path));
        std::pair<UInt64, UInt64> stretch = {UINT64_MAX, 0};
        const bool level = std::filesystem::path(path).filename() == kSceneFiles[0];
        if (level)
        {
            g_LevelFileIndex = index;
            g_LevelBase = manager.GetRemapper().GetHighestInstanceID() + 2;
            g_LevelEnd = g_LevelBase + 2 * int(file->GetHighestPathID());
            manager.GetRemapper().SetHighestInstanceID(g_LevelEnd);
        }
        for (const auto& [pathID, info] : file->GetObjects())
        {
            SerializedProduceData data;
            if (!file->GetProduceData(pathID, data) || Object::IsDerivedFrom(data.classID, kQorvaxBehaviourClassID) ||
                data.classID == kQorvaxScriptClassID)
                continue;
            Object* target = Object::Produce(data.classID, 0, data.label, kCreateObjectDefault);
            if (target == nullptr) continue;
            g_Objects.push_back({file, index, pathID, info.byteSize, target, level, g_FilePaths.size() - 1});
            g_TransferredBytes += info.byteSize;
            stretch.first = std::min(stretch.first, info.byteStart);
            stretch.second = std::max(stretch.second, info.byteStart + info.byteSize);
        }
        if (stretch.first > stretch.second) stretch = {0, 0};
        g_ObjectStretches.push_back(stretch);
        g_StretchBytes += size_t(stretch.second - stretch.first);
    }
    for (const std::string& path : g_FilePaths) g_FileBytes += size_t(GetFileLengthAtPath(path.c_str()));
    return g_FilePaths.size() == 2 && !g_Objects.empty();
}

// Reads every collected object as the loading thread reads a scene's files (under the manager's
// lock; the level's objects not persistent, under their scene IDs); answers the bytes the transfers
// consumed, as the files lay them out.
size_t TransferAll()
{
    PersistentManager& manager = GetPersistentManager();
    manager.Lock();
    size_t bytes = 0;
    for (const SceneObject& object : g_Objects)
    {
        manager.SetLoadingFileIndex(object.fileIndex);
        if (object.inLevel) manager.GetRemapper().SetPreallocatedRange(g_LevelFileIndex, g_LevelBase, g_LevelEnd);
        if (object.file->ReadObject(object.pathID, 1, !object.inLevel, nullptr, nullptr, *object.target))
            bytes += object.bytes;
        if (object.inLevel) manager.GetRemapper().ClearPreallocatedRange();
    }
    manager.SetLoadingFileIndex(-1);
    manager.Unlock();
    return bytes;
}

void BM_SerializedFileTransfer(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(TransferAll());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g_TransferredBytes));
}

// Reads each file's stretch of object data; answers whether every read got its bytes.
bool ReadObjectStretches(std::vector<std::vector<UInt8>>& buffers)
{
    bool read = true;
    for (size_t i = 0; i < g_FilePaths.size(); ++i)
        read = ReadFileRange(g_FilePaths[i].c_str(), buffers[i].data(), g_ObjectStretches[i].first,
                             UInt32(buffers[i].size())) && read;
    return read;
}

std::vector<std::vector<UInt8>> StretchBuffers()
{
    std::vector<std::vector<UInt8>> buffers;
    for (const auto& [first, end] : g_ObjectStretches) buffers.emplace_back(size_t(end - first));
    return buffers;
}

void BM_RawReadOfTheSameBytes(benchmark::State& state)
{
    std::vector<std::vector<UInt8>> buffers = StretchBuffers();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ReadObjectStretches(buffers));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g_TransferredBytes));
}

// The raw read covers the transfer's bytes: every collected object's bytes in its file's stretch
// buffer are the bytes a read of that object alone gives.
bool RawReadCoversTheObjects()
{
    std::vector<std::vector<UInt8>> buffers = StretchBuffers();
    if (!ReadObjectStretches(buffers)) return false;
    std::vector<UInt8> alone;
    for (const SceneObject& object : g_Objects)
    {
        const SerializedObjectInfo* info = object.file->Find(object.pathID);
        const UInt64 first = g_ObjectStretches[object.slot].first;
        if (info == nullptr || info->byteStart < first ||
            info->byteStart + info->byteSize > g_ObjectStretches[object.slot].second)
            return false;
        alone.resize(info->byteSize);
        if (!ReadFileRange(g_FilePaths[object.slot].c_str(), alone.data(), info->byteStart, info->byteSize) ||
            std::memcmp(alone.data(), buffers[object.slot].data() + (info->byteStart - first), info->byteSize) != 0)
            return false;
    }
    return true;
}

void BM_RawReadOfTheFiles(benchmark::State& state)
{
    std::vector<std::vector<UInt8>> buffers;
    for (const std::string& path : g_FilePaths) buffers.emplace_back(size_t(GetFileLengthAtPath(path.c_str())));
    for (auto _ : state)
    {
        for (size_t i = 0; i < g_FilePaths.size(); ++i)
            ReadFileRange(g_FilePaths[i].c_str(), buffers[i].data(), 0, UInt32(buffers[i].size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g_FileBytes));
}

bool WriteBundle()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tovra-scene-load-XXXXXX").string();
    g_Bundle = mkdtemp(pattern.data());
    const std::string write = std::string("\"") + TOVRA_SAMPLE_BUNDLE_WRITER + "\" --game --first-scene Stage1 \"" +
                              g_Bundle + "\" > /dev/null && \"" + TOVRA_SERIALIZED_FILE_WRITER +
                              "\" --builtin-resources \"" + g_Bundle + "/Data/tovra default resources\" > /dev/null";
    return std::system(write.c_str()) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    g_Self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The children name the bundle after their own mode.
    if (argc >= 3 && std::strcmp(argv[1], "--load-child") == 0)
    {
        g_Bundle = argv[2];
        return LoadChild(1, argv);
    }
    if (argc >= 3 && std::strcmp(argv[1], "--baseline-child") == 0)
    {
        InitializeThreadAllocators();
        RunInitCallbacks();
        g_Bundle = argv[2];
        std::vector<std::pair<int, int>> classes;
        for (int i = 3; i < argc; ++i)
        {
            int classID = 0, count = 0;
            if (std::sscanf(argv[i], "%d:%d", &classID, &count) == 2) classes.push_back({classID, count});
        }
        return BaselineChild(classes);
    }
    if (!WriteBundle())
    {
        std::fprintf(stderr, "SceneLoad: the game bundle could not be written\n");
        return 1;
    }
    // What one launch makes, for the baseline to make as much.
    const std::string load = RunChild({"--load-child", g_Bundle});
    int objects = 0;
    for (size_t at = load.find("class "); at != std::string::npos; at = load.find("class ", at + 1))
    {
        int classID = 0, count = 0;
        if (std::sscanf(load.c_str() + at, "class %d %d", &classID, &count) == 2) g_LoadedClasses.push_back({classID, count});
        objects += count;
    }
    std::printf("a launch to the first frame takes %.3f s and makes %d objects of %zu classes\n", ChildSeconds(load),
                objects, g_LoadedClasses.size());
    // From the launch on, the program ends without the shell's shut-down, which is no part of
    // what it measures.
    const auto quit = [](int status) {
        std::filesystem::remove_all(g_Bundle);
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(status);
    };
    if (ChildSeconds(load) < 0.0 || !Launch(1, argv) || !CollectSceneObjects())
    {
        std::fprintf(stderr, "SceneLoad: the game bundle did not launch\n");
        quit(1);
    }
    const size_t read = TransferAll();
    std::printf("check: the transfer reads %zu objects, %zu bytes of the scene's %zu file bytes; their stored sizes "
                "%s\n",
                g_Objects.size(), read, g_FileBytes, read == g_TransferredBytes ? "agree" : "DO NOT AGREE");
    if (read != g_TransferredBytes || read < g_FileBytes / 4)
    {
        std::printf("the transfer did not read the objects' bytes: nothing timed\n");
        quit(1);
    }
    const bool covered = RawReadCoversTheObjects();
    std::printf("check: the raw read takes %zu bytes in %zu reads; %s\n", g_StretchBytes, g_FilePaths.size(),
                covered ? "they hold every object's bytes" : "THEY MISS OBJECT BYTES");
    if (!covered) quit(1);
    benchmark::RegisterBenchmark("BM_SceneLoadToFirstFrame", BM_SceneLoadToFirstFrame)
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
    benchmark::RegisterBenchmark("BM_ReadFilesAndMakeObjects", [](benchmark::State& state) {
        BM_ReadFilesAndMakeObjects(state);
    })->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
    benchmark::RegisterBenchmark("BM_SerializedFileTransfer", BM_SerializedFileTransfer)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_RawReadOfTheSameBytes", BM_RawReadOfTheSameBytes)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_RawReadOfTheFiles", BM_RawReadOfTheFiles)->Unit(benchmark::kMicrosecond);
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv,
        {{"BM_SerializedFileTransfer", "BM_RawReadOfTheSameBytes", 3.0, "(the scene's level and shared assets)"}},
        {{"BM_SceneLoadToFirstFrame", "BM_ReadFilesAndMakeObjects", "(each run a fresh process)"},
         {"BM_SerializedFileTransfer", "BM_RawReadOfTheFiles", "(per byte of the two files read whole)"}});
    quit(ran ? 0 : 1);
}
