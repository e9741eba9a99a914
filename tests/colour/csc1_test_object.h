#pragma once

#include "colour/csc1_conversion.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// A conversion object built from table bytes the way the device builds one:
// size query, allocation of exactly that size, creation. The table is copied
// into a buffer of exactly its size, so that a read past its end is caught by
// AddressSanitizer. The object can be placed at an odd address.
class Csc1TestObject {
  public:
    Csc1TestObject(const std::vector<std::uint8_t>& table, std::uint32_t flags,
                   std::size_t misalignment = 0)
        : table_bytes_(new std::uint8_t[table.size()]) {
        std::memcpy(table_bytes_.get(), table.data(), table.size());
        const TableBuffer buffer{static_cast<std::uint32_t>(table.size()), table_bytes_.get()};
        queried_size_ = hbc2_create_csc1(&buffer, flags, nullptr);
        if (queried_size_ == 0) {
            return;
        }
        memory_.reset(new std::uint8_t[queried_size_ + misalignment]);
        object_memory_ = memory_.get() + misalignment;
        created_size_ = hbc2_create_csc1(&buffer, flags, object_memory_);
    }

    std::uint32_t queried_size() const { return queried_size_; }
    std::uint32_t created_size() const { return created_size_; }
    bool ok() const { return created_size_ != 0; }
    Csc1Object* get() { return reinterpret_cast<Csc1Object*>(object_memory_); }

    // Converts a row given as samples of In into samples of Out.
    template <typename Out, typename In>
    std::vector<Out> convert(const std::vector<In>& in, std::uint32_t count,
                             std::size_t out_samples, const std::uint8_t* mask = nullptr,
                             Out fill = 0) {
        std::vector<Out> out(out_samples, fill);
        hbc2_xform_csc1(get(), in.data(), mask, count, out.data());
        return out;
    }

  private:
    std::unique_ptr<std::uint8_t[]> table_bytes_;
    std::unique_ptr<std::uint8_t[]> memory_;
    std::uint8_t* object_memory_ = nullptr;
    std::uint32_t queried_size_ = 0;
    std::uint32_t created_size_ = 0;
};
