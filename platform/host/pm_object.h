#pragma once

// The host's reader of driver description files (the format is described in
// platform/README.md): a tree of nodes with text properties, addressed by
// paths such as "\DPIA_directory" (a node) and
// "\DPIA_directory\TK2200\descriptor" (a property of that node).
#include <string>
#include <vector>

#include "platform/description/description_file.h"
#include "platform/host/ht_error_handler.h"
#include "platform/host/ht_exception.h"
#include "platform/host/ht_object.h"
#include "platform/host/ht_smart_pointer.h"

class PM_Node : public HT_Object {
  public:
    PM_Node(std::u16string name, int kind) : m_name(std::move(name)), m_kind(kind) {}

    const char16_t* getName() const noexcept { return m_name.c_str(); }
    // What the file gives after "kind=" in the node's header; 1 when nothing.
    int getKind() const noexcept { return m_kind; }

  private:
    std::u16string m_name;
    int m_kind;
};

// The children of one node, in file order. The iterator holds its own copy
// of them, so it outlives the reader that made it.
class PM_Iterator : public HT_Object {
  public:
    explicit PM_Iterator(std::vector<PM_Node> nodes) : m_nodes(std::move(nodes)) {}

    // The next child, or null after the last. The node belongs to the iterator.
    PM_Node* nextNode() noexcept;

  private:
    std::vector<PM_Node> m_nodes;
    std::size_t m_next = 0;
};

class PM_Object : public HT_Object {
  public:
    explicit PM_Object(HT_Smart_Pointer<HT_Error_Handler> error_handler);
    ~PM_Object() override;

    // Reads the file at path, replacing whatever was read before. The mode is
    // the host's (the driver passes 5); the stand-in reads every file whole
    // whatever it is. The separator of the paths below must be "\". A file
    // that cannot be read or parsed, or another separator, throws an
    // HT_Exception by pointer, made with the host's allocator; the catcher
    // deletes it.
    void load(const char16_t* path, int mode, const char16_t* separator);

    // An iterator over the children of the node at path (depth 1, the only
    // depth the stand-in offers); without such a node it gives no node. Null
    // when the allocator gives no memory. The caller deletes it.
    PM_Iterator* newIterator(const char16_t* path, int depth) const;

    // The size in bytes of the property's UTF-16 value, without a
    // terminator; -1 when there is no such property. The index is the host's
    // element index; -1, the whole value, is the only one the stand-in knows.
    long getPropertySize(const char16_t* path, int index) const;
    // Copies at most size bytes of the property's value into buffer, without
    // a terminator, and returns how many it copied; -1 when there is no such
    // property.
    long GetProperty(const char16_t* path, void* buffer, long size, int index) const;

  private:
    HT_Smart_Pointer<HT_Error_Handler> m_error_handler;
    platform::DescriptionFile m_file;
};
