// Opening a serialized file of 10,000 small objects and reading every object through the reader,
// beside reading the same file's bytes raw.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Transfer.h"

namespace
{
const int kObjectCount = 10000;

class SmallObject : public Object
{
public:
    SmallObject() : Object(kMemBaseObject) {}
    int GetClassID() const override { return 49; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Index, "m_Index");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_Values, "m_Values");
    }
    void TransferBinaryRead(BinaryReadTransfer& transfer) override
    {
        transfer.TransferRoot(*this, "SmallObject");
    }
    void TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer) override
    {
        transfer.TransferRoot(*this, "SmallObject");
    }

    SInt32 m_Index = 0;
    float m_Scale = 0;
    std::vector<SInt32> m_Values;
};

struct SmallData
{
    SInt32 m_Index = 0;
    float m_Scale = 0;
    std::vector<SInt32> m_Values;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Index, "m_Index");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_Values, "m_Values");
    }
};

const std::string& FilePath()
{
    static std::string path = []
    {
        CreateFileSystem();
        std::string file = "/tmp/SerializedFileReadBench" + std::to_string(getpid());
        SerializedFileWriter writer(15);
        for (int i = 0; i < kObjectCount; ++i)
        {
            SmallData data;
            data.m_Index = i;
            data.m_Values.assign(size_t(i % 5), i);
            writer.AddObjectFromTransfer(i + 1, 49, data, "SmallObject");
        }
        writer.WriteToFile(file.c_str());
        return file;
    }();
    return path;
}

void RawRead(benchmark::State& state)
{
    const std::string& path = FilePath();
    std::vector<UInt8> bytes(size_t(GetFileLengthAtPath(path.c_str())));
    for (auto _ : state)
    {
        ReadFileRange(path.c_str(), bytes.data(), 0, UInt32(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void SerializedFileOpenAndRead(benchmark::State& state)
{
    const std::string& path = FilePath();
    SmallObject object;
    for (auto _ : state)
    {
        SerializedFile* file = CreateSerializedFile();
        file->InitializeRead(path.c_str(), nullptr, FileCacherRead::kSerializedFileBlockSize, 0);
        for (const auto& entry : file->GetObjects())
            file->ReadObject(entry.first, 0, true, nullptr, nullptr, object);
        benchmark::DoNotOptimize(object.m_Index);
        file->Release();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjectCount);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(GetFileLengthAtPath(path.c_str())));
}

BENCHMARK(RawRead);
BENCHMARK(SerializedFileOpenAndRead);

} // namespace

int main(int argc, char** argv)
{
    const bool ran =
        RunBenchmarksAndPrintRatios(argc, argv, {{"SerializedFileOpenAndRead", "RawRead", 80, "(the same file)"}});
    DeleteFileOrDirectory(FilePath().c_str());
    return ran ? 0 : 1;
}
