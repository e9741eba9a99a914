/*
 * Exposes the public API in two styles over the same builders. In the handle style, a four-byte
 * stamp inside each set records whether the set is open and for which variant. In the global
 * style, a process-wide flag per variant does that job. The traits structs M2 and M1 supply each
 * variant's set type, stamps, flags and builders, so every operation is written once as a
 * template. The wrappers run argument, stamp or flag checks in a fixed order that decides which
 * error code wins, then validate and build.
 */
#include "job_output/jxmb_library.h"

#include "job_output/jxmb_builders.h"
#include "job_output/jxmb_defaults.h"
#include "job_output/jxmb_validation.h"

#include <cstring>

namespace {

// A set is open when its stamp equals its own variant's value. Closing overwrites the stamp with
// stamp_closed, which matches neither variant.
constexpr char stamp_m2[4] = {' ', ' ', 'M', '2'};
constexpr char stamp_m1[4] = {' ', ' ', 'M', '1'};
constexpr char stamp_closed[4] = {'\xFF', '\xFF', '\xFF', '\xFF'};

// The flags are shared by every caller in the process. Only the init and term functions of this
// file change them.
bool g_global_m2 = false;
bool g_global_m1 = false;

bool stamped(const char (&magic)[4], const char (&stamp)[4]) {
    return std::memcmp(magic, stamp, sizeof stamp) == 0;
}

// What each variant's operations need to know of it.
struct M2 {
    using Set = JXMBAttrSet;
    // own and other let each check tell a set of this variant apart from one still stamped by the
    // other variant.
    static constexpr const char (&own)[4] = stamp_m2;
    static constexpr const char (&other)[4] = stamp_m1;
    static bool& global() { return g_global_m2; }
    static bool& other_global() { return g_global_m1; }
    static void set_defaults(Set& set) { JXMBLib_SetDefaults(set); }
    static std::int32_t check(const Set& set) { return JXMBLib_CheckAttr(set); }
    static std::int32_t header(const Set& set, std::uint8_t* out, std::uint32_t& size) {
        return JXMBLib_BuildHeader(set, out, size);
    }
    static std::int32_t trailer(const Set& set, std::uint8_t* out, std::uint32_t& size) {
        return JXMBLib_BuildTrailer(set, out, size);
    }
};

struct M1 {
    using Set = JXMBAttrSetM1;
    static constexpr const char (&own)[4] = stamp_m1;
    static constexpr const char (&other)[4] = stamp_m2;
    static bool& global() { return g_global_m1; }
    static bool& other_global() { return g_global_m2; }
    static void set_defaults(Set& set) { JXMBLib_SetDefaultsM1(set); }
    static std::int32_t check(const Set& set) { return JXMBLib_CheckAttrM1(set); }
    static std::int32_t header(const Set& set, std::uint8_t* out, std::uint32_t& size) {
        return JXMBLib_BuildHeaderM1(set, out, size);
    }
    static std::int32_t trailer(const Set& set, std::uint8_t* out, std::uint32_t& size) {
        return JXMBLib_BuildTrailerM1(set, out, size);
    }
};

// A size of 0 with a null buffer passes this check, which allows the first call of the two-call
// size protocol.
bool output_missing(const std::uint8_t* buffer, const std::uint32_t* size) {
    return size == nullptr || (*size != 0 && buffer == nullptr);
}

// 0 when the set is open in the variant, else 105 or 101.
template <typename V> std::int32_t check_stamp(const typename V::Set& set) {
    // The other variant's stamp is checked first, so a set carrying it gets 105, not 101.
    if (stamped(set.magic, V::other)) {
        return jxmb_result::other_variant;
    }
    if (!stamped(set.magic, V::own)) {
        return jxmb_result::not_open;
    }
    return jxmb_result::done;
}

// 0 when the variant is initialised in the global style, else 105 or 101.
template <typename V> std::int32_t check_global() {
    // The other variant's flag wins over this one, so 105 is returned even when both flags are
    // set.
    if (V::other_global()) {
        return jxmb_result::other_variant;
    }
    if (!V::global()) {
        return jxmb_result::not_open;
    }
    return jxmb_result::done;
}

template <typename V>
std::int32_t create_header(const typename V::Set& set, std::uint8_t* buffer, std::uint32_t* size) {
    // The header is built only after the full validation returns 0; its code is passed through
    // unchanged.
    if (const std::int32_t result = V::check(set); result != jxmb_result::done) {
        return result;
    }
    return V::header(set, buffer, *size);
}

template <typename V>
std::int32_t create_trailer(const typename V::Set& set, std::uint8_t* buffer, std::uint32_t* size) {
    // Trailers skip the full validation and check only trailer_mode before building.
    if (const std::int32_t result = JXMBLib_CheckTrailerMode(set.trailer_mode);
        result != jxmb_result::done) {
        return result;
    }
    return V::trailer(set, buffer, *size);
}

template <typename V> std::int32_t open(typename V::Set* set) {
    if (set == nullptr) {
        return jxmb_result::argument_missing;
    }
    // Any stamp other than the other variant's is accepted, so opening a set that is already open,
    // or closed, succeeds.
    if (stamped(set->magic, V::other)) {
        return jxmb_result::other_variant;
    }
    // Opening resets every field to its default, even on a set that is already open, and stamps
    // only after the reset.
    V::set_defaults(*set);
    std::memcpy(set->magic, V::own, sizeof set->magic);
    return jxmb_result::done;
}

template <typename V> std::int32_t close(typename V::Set* set) {
    if (set == nullptr) {
        return jxmb_result::argument_missing;
    }
    if (!stamped(set->magic, V::own)) {
        return jxmb_result::not_open;
    }
    // Close only rewrites the stamp; the fields keep their values. A set stamped by the other
    // variant gets 101 here, not 105.
    std::memcpy(set->magic, stamp_closed, sizeof set->magic);
    return jxmb_result::done;
}

// The handle style: arguments, stamp, then the operation.
template <typename V, typename Operation>
std::int32_t with_open_set(typename V::Set* set, std::uint8_t* buffer, std::uint32_t* size,
                           Operation operation) {
    // Arguments are checked before the stamp, so a null set or a missing output gives 104 before
    // any stamp check.
    if (set == nullptr || output_missing(buffer, size)) {
        return jxmb_result::argument_missing;
    }
    if (const std::int32_t result = check_stamp<V>(*set); result != jxmb_result::done) {
        return result;
    }
    return operation(*set, buffer, size);
}

// The global style: the flags, arguments, then the operation.
template <typename V, typename Operation>
std::int32_t with_global_set(typename V::Set* set, std::uint8_t* buffer, std::uint32_t* size,
                             Operation operation) {
    // The global style checks the flags before the arguments, so an uninitialised variant gives
    // 101 even with a null set. The set's own stamp is never looked at.
    if (const std::int32_t result = check_global<V>(); result != jxmb_result::done) {
        return result;
    }
    if (set == nullptr || output_missing(buffer, size)) {
        return jxmb_result::argument_missing;
    }
    return operation(*set, buffer, size);
}

template <typename V>
std::int32_t get_data(typename V::Set* set, const std::uint8_t** input, std::uint32_t* left,
                      std::uint8_t* buffer, std::uint32_t* size, std::uint8_t last) {
    // Only the set and its stamp are checked here. Input, left, output and size are checked inside
    // JXMBLib_PacketizeData, which also answers a size of 0 with 103.
    if (set == nullptr) {
        return jxmb_result::argument_missing;
    }
    if (const std::int32_t result = check_stamp<V>(*set); result != jxmb_result::done) {
        return result;
    }
    return JXMBLib_PacketizeData(input, left, buffer, size, last);
}

template <typename V> std::int32_t init_global(typename V::Set* set) {
    // The other variant's flag is checked before the null set, so 105 wins over 104.
    if (V::other_global()) {
        return jxmb_result::other_variant;
    }
    if (set == nullptr) {
        return jxmb_result::argument_missing;
    }
    // The defaults keep the set's stamp, so a global initialisation leaves the stamp as it was and
    // does not open the set for the handle style.
    V::set_defaults(*set);
    V::global() = true;
    return jxmb_result::done;
}

} // namespace

std::int32_t JXMBLib_Open(JXMBAttrSet* set) noexcept {
    return open<M2>(set);
}

std::int32_t JXMBLib_Close(JXMBAttrSet* set) noexcept {
    return close<M2>(set);
}

std::int32_t JXMBLib_CreateHeader(JXMBAttrSet* set, std::uint8_t* buffer,
                                  std::uint32_t* size) noexcept {
    return with_open_set<M2>(set, buffer, size, create_header<M2>);
}

std::int32_t JXMBLib_CreateTrailer(JXMBAttrSet* set, std::uint8_t* buffer,
                                   std::uint32_t* size) noexcept {
    return with_open_set<M2>(set, buffer, size, create_trailer<M2>);
}

std::int32_t JXMBLib_GetData(JXMBAttrSet* set, const std::uint8_t** input, std::uint32_t* left,
                             std::uint8_t* buffer, std::uint32_t* size,
                             std::uint8_t last) noexcept {
    return get_data<M2>(set, input, left, buffer, size, last);
}

std::int32_t JXMBLib_OpenM1(JXMBAttrSetM1* set) noexcept {
    return open<M1>(set);
}

std::int32_t JXMBLib_CloseM1(JXMBAttrSetM1* set) noexcept {
    return close<M1>(set);
}

std::int32_t JXMBLib_CreateHeaderM1(JXMBAttrSetM1* set, std::uint8_t* buffer,
                                    std::uint32_t* size) noexcept {
    return with_open_set<M1>(set, buffer, size, create_header<M1>);
}

std::int32_t JXMBLib_CreateTrailerM1(JXMBAttrSetM1* set, std::uint8_t* buffer,
                                     std::uint32_t* size) noexcept {
    return with_open_set<M1>(set, buffer, size, create_trailer<M1>);
}

std::int32_t JXMBLib_GetDataM1(JXMBAttrSetM1* set, const std::uint8_t** input, std::uint32_t* left,
                               std::uint8_t* buffer, std::uint32_t* size,
                               std::uint8_t last) noexcept {
    return get_data<M1>(set, input, left, buffer, size, last);
}

std::int32_t JXMBLib_InitGlobal(JXMBAttrSet* set) noexcept {
    return init_global<M2>(set);
}

// Clears the flag unconditionally, whether or not the variant was initialised.
void JXMBLib_TermGlobal() noexcept {
    g_global_m2 = false;
}

std::int32_t JXMBLib_CreateHeaderGlobal(JXMBAttrSet* set, std::uint8_t* buffer,
                                        std::uint32_t* size) noexcept {
    return with_global_set<M2>(set, buffer, size, create_header<M2>);
}

std::int32_t JXMBLib_CreateTrailerGlobal(JXMBAttrSet* set, std::uint8_t* buffer,
                                         std::uint32_t* size) noexcept {
    return with_global_set<M2>(set, buffer, size, create_trailer<M2>);
}

std::int32_t JXMBLib_InitGlobalM1(JXMBAttrSetM1* set) noexcept {
    return init_global<M1>(set);
}

void JXMBLib_TermGlobalM1() noexcept {
    g_global_m1 = false;
}

std::int32_t JXMBLib_CreateHeaderGlobalM1(JXMBAttrSetM1* set, std::uint8_t* buffer,
                                          std::uint32_t* size) noexcept {
    return with_global_set<M1>(set, buffer, size, create_header<M1>);
}

std::int32_t JXMBLib_CreateTrailerGlobalM1(JXMBAttrSetM1* set, std::uint8_t* buffer,
                                           std::uint32_t* size) noexcept {
    return with_global_set<M1>(set, buffer, size, create_trailer<M1>);
}

std::int32_t JXMBLib_GetDataGlobal(const std::uint8_t** input, std::uint32_t* left,
                                   std::uint8_t* buffer, std::uint32_t* size,
                                   std::uint8_t last) noexcept {
    // Either variant's flag is enough, because data packets are the same for both and no set is
    // involved.
    if (!g_global_m2 && !g_global_m1) {
        return jxmb_result::not_open;
    }
    return JXMBLib_PacketizeData(input, left, buffer, size, last);
}
