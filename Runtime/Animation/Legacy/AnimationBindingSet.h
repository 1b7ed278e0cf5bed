#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class AnimationClip;
class Object;

// The ELF hash of a zero-terminated string.
uint32_t ElfHash(const char* text);
// The hash of a (path, attribute) binding; 0 marks an empty bucket and 1 is kept free, so a result
// below 2 becomes 2.
uint32_t AnimationBindingHash(const char* path, const char* attribute);

// The distinct (path, class, attribute, script) bindings of all clips of one component, each with
// a dense index in insertion order. Open addressing with triangular probing over a power-of-two
// bucket count kept at least twice the entry count.
class AnimationBindingSet
{
public:
    struct Entry
    {
        std::string path;
        int classID = -1;
        std::string attribute;
        const Object* script = nullptr;
        uint32_t hash = 0;
        int index = -1;
    };

    AnimationBindingSet();

    // The index of the equal entry, inserting it (with the next index) when there is none.
    // `hash` is AnimationBindingHash(path, attribute), cached by the caller per curve.
    int Insert(const char* path, int classID, const char* attribute, const Object* script, uint32_t hash);
    // The index of the equal entry, or -1.
    int Find(const char* path, int classID, const char* attribute, const Object* script, uint32_t hash) const;

    int GetCount() const { return m_Count; }
    size_t GetBucketCount() const { return m_Buckets.size(); }
    // Every entry in bucket order (empty buckets have index -1).
    const std::vector<Entry>& GetBuckets() const { return m_Buckets; }

private:
    // The bucket holding the equal entry, or else the empty bucket that ends its probe sequence.
    size_t Probe(const char* path, int classID, const char* attribute, const Object* script, uint32_t hash) const;
    void Rehash(size_t bucketCount);

    std::vector<Entry> m_Buckets;
    int m_Count = 0;
};

// The legacy transform attributes, as bindings name them.
extern const char* const kLocalRotationAttribute;
extern const char* const kLocalEulerAttribute;
extern const char* const kLocalPositionAttribute;
extern const char* const kLocalScaleAttribute;

// Inserts a binding per curve of the clip: rotation, Euler, position and scale curves of the
// transform, then the float curves (with their scripts); computes and caches each curve's hash.
void AddClipBindings(AnimationBindingSet& set, AnimationClip& clip);
