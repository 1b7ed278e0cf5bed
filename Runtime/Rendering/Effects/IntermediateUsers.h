#pragma once

class IntermediateRenderer;

// A link of an intermediate renderer into the user list of the object it draws from. Both links
// are null while unlinked.
struct IntermediateUserNode
{
    IntermediateUserNode* previous = nullptr;
    IntermediateUserNode* next = nullptr;
    IntermediateRenderer* owner = nullptr;

    bool IsLinked() const { return next != nullptr; }
    void Unlink();
};

// The intermediate renderers that draw from one source object (a mesh or a canvas), so the
// source can tell them when it changes or goes away.
class IntermediateUsers
{
public:
    enum NotifyKind
    {
        kSourceDestroyed = 0,
        kSourceChanged = 1,
    };

    IntermediateUsers();
    // A source that goes away notifies first; whatever is still linked is unlinked here.
    ~IntermediateUsers() { UnlinkAll(); }
    IntermediateUsers(const IntermediateUsers&) = delete;
    IntermediateUsers& operator=(const IntermediateUsers&) = delete;

    // Links at the end, first unlinking the node from any list.
    void AddUser(IntermediateUserNode& node);
    void Notify(int kind);
    void UnlinkAll();
    bool IsEmpty() const { return m_Root.next == &m_Root; }

private:
    IntermediateUserNode m_Root;
};
