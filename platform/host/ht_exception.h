#pragma once

// The host's exception classes. An exception carries the resource library
// whose text explains its message id, the place it was thrown from, a detail
// text, the revision text of the throwing source and a trace of the method
// labels that handlers on its way added.
#include <array>
#include <cstdint>
#include <exception>
#include <string>

#include "platform/host/ht_object.h"
#include "platform/windows_types.h"

class HT_Exception : public std::exception, public HT_Object {
  public:
    static constexpr int max_trace_entries = 32;
    static constexpr std::size_t max_detail_length = 259;

    // Null texts count as empty; a longer detail is cut to max_detail_length.
    HT_Exception(HMODULE module, std::uint32_t message_id, const char16_t* location,
                 const char16_t* detail, const char16_t* revision);

    // 1 warning, 2 error, 4 severe error.
    virtual int severity() const noexcept = 0;

    HMODULE get_module() const noexcept { return m_module; }
    std::uint32_t get_message_id() const noexcept { return m_message_id; }
    const std::u16string& get_location() const noexcept { return m_location; }
    const std::u16string& get_detail() const noexcept { return m_detail; }
    const std::u16string& get_revision() const noexcept { return m_revision; }

    int get_trace_count() const noexcept { return m_trace_count; }
    const std::u16string& get_trace_entry(int index) const { return m_trace.at(index); }
    // Appends a method label while the trace has room; a full trace stays as it is.
    void add_trace(const char16_t* label);

    // The resource library's text for the message id, the location and the detail.
    const char* what() const noexcept override;

  private:
    HMODULE m_module;
    std::uint32_t m_message_id;
    std::u16string m_location;
    std::u16string m_detail;
    std::u16string m_revision;
    std::array<std::u16string, max_trace_entries> m_trace;
    int m_trace_count = 0;
    std::string m_what;
};

class HT_Warning : public HT_Exception {
  public:
    using HT_Exception::HT_Exception;
    int severity() const noexcept override;
};

class HT_Error : public HT_Exception {
  public:
    using HT_Exception::HT_Exception;
    int severity() const noexcept override;
};

class HT_Severe_Error : public HT_Exception {
  public:
    using HT_Exception::HT_Exception;
    int severity() const noexcept override;
};
