#pragma once

// The seven kinds of colour table that page start puts into the user's
// temporary folder for each page, in the order it prepares them, and the set
// of those whose table file the page wrote: page end builds its conversion
// from the csc1 table and sends the other six to the printer, but only
// those in the page's set.
#include <array>
#include <bitset>
#include <cstddef>
#include <string_view>

enum class Colour_Table_Kind { csc1, ingamma, csc2, outgamma, ed, resoparam, index };

inline constexpr std::array<Colour_Table_Kind, 7> colour_table_kinds = {
    Colour_Table_Kind::csc1,     Colour_Table_Kind::ingamma, Colour_Table_Kind::csc2,
    Colour_Table_Kind::outgamma, Colour_Table_Kind::ed,      Colour_Table_Kind::resoparam,
    Colour_Table_Kind::index,
};

// The kind's name, which its files carry: "csc1", "ingamma" ...
constexpr std::u16string_view colour_table_kind_name(Colour_Table_Kind kind) noexcept {
    constexpr std::u16string_view names[] = {u"csc1", u"ingamma",   u"csc2", u"outgamma",
                                             u"ed",   u"resoparam", u"index"};
    return names[static_cast<std::size_t>(kind)];
}

class Colour_Table_Set {
  public:
    bool has(Colour_Table_Kind kind) const noexcept { return m_kinds[index_of(kind)]; }
    void add(Colour_Table_Kind kind) noexcept { m_kinds.set(index_of(kind)); }
    std::size_t count() const noexcept { return m_kinds.count(); }

    friend bool operator==(const Colour_Table_Set&, const Colour_Table_Set&) = default;

  private:
    static std::size_t index_of(Colour_Table_Kind kind) noexcept {
        return static_cast<std::size_t>(kind);
    }

    std::bitset<colour_table_kinds.size()> m_kinds;
};
