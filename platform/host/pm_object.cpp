/*
 * Serves a description file through the PM_Object interface. load parses the file and keeps it,
 * and newIterator lists a node's children as PM_Node values. The two property calls report and
 * copy a property's UTF-16 text by byte. Failures in load are thrown as a pointer to a
 * host-allocated HT_Error with code 103.
 */
#include "platform/host/pm_object.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/host/host_faults.h"
#include "platform/host/ht_exception.h"
#include "platform/text/utf.h"

namespace {

constexpr const char16_t* load_location = u"PM_Object::load";

[[noreturn]] void throw_by_pointer(const std::u16string& detail) {
    throw static_cast<HT_Exception*>(
        host_new<HT_Error>(nullptr, 103, load_location, detail.c_str(), u""));
}

const std::u16string* property_at(const platform::DescriptionFile& file, const char16_t* path,
                                  int index) {
    // Only index -1 is served; any other index, like a null path, finds no property.
    if (path == nullptr || index != -1) {
        return nullptr;
    }
    return file.find_property(path);
}

} // namespace

PM_Node* PM_Iterator::nextNode() noexcept {
    // Hands out each node's address once, then null once all have been given.
    return m_next < m_nodes.size() ? &m_nodes[m_next++] : nullptr;
}

PM_Object::PM_Object(HT_Smart_Pointer<HT_Error_Handler> error_handler)
    : m_error_handler(std::move(error_handler)) {}

PM_Object::~PM_Object() = default;

void PM_Object::load(const char16_t* path, int, const char16_t* separator) {
    host_faults::raise_if_armed("PM_Object::load");
    // A null separator or anything other than a single backslash throws before the file is read.
    if (separator == nullptr || std::u16string_view(separator) != u"\\") {
        throw_by_pointer(u"separator");
    }
    std::string error;
    std::optional<platform::DescriptionFile> file =
        platform::DescriptionFile::load(path ? path : u"", error);
    if (!file) {
        throw_by_pointer(platform::from_utf8(error));
    }
    // m_file is replaced only after a successful load, so a failed load keeps the earlier file.
    m_file = std::move(*file);
}

PM_Iterator* PM_Object::newIterator(const char16_t* path, int) const {
    std::vector<PM_Node> nodes;
    // A null path or one naming no node gives an iterator over no nodes rather than null.
    if (const platform::DescriptionNode* parent = path ? m_file.find_node(path) : nullptr) {
        for (const platform::DescriptionNode& child : parent->children) {
            nodes.emplace_back(child.name, child.kind);
        }
    }
    return host_new<PM_Iterator>(std::move(nodes));
}

long PM_Object::getPropertySize(const char16_t* path, int index) const {
    const std::u16string* value = property_at(m_file, path, index);
    // The size is in bytes, not characters: "ab" gives 4, and -1 means there is no such property.
    return value ? static_cast<long>(value->size() * sizeof(char16_t)) : -1;
}

long PM_Object::GetProperty(const char16_t* path, void* buffer, long size, int index) const {
    const std::u16string* value = property_at(m_file, path, index);
    if (value == nullptr || buffer == nullptr || size < 0) {
        return -1;
    }
    // Copies at most size bytes with no terminator, so an odd or short size cuts the text; the
    // result is the byte count copied.
    const std::size_t bytes =
        std::min(static_cast<std::size_t>(size), value->size() * sizeof(char16_t));
    std::memcpy(buffer, value->data(), bytes);
    return static_cast<long>(bytes);
}
