#pragma once

#include <cstdint>

// The in-memory form of a media database file: a flat block of bytes without
// pointers, built by the loader in caller memory. Every position in it follows
// from the section table it holds, so it may be copied or moved at will.
using MediaDatabaseImage = std::uint8_t;

// The header's text fields, each followed by a zero byte (34 bytes).
struct MediaDatabaseInfo {
    char magic[9];
    char zero0;
    char format_version[3];
    char zero1;
    char database_version[3];
    char zero2;
    char text15[8];
    char zero3;
    char text23[2];
    char zero4;
    char text25[3];
    char zero5;
};
static_assert(sizeof(MediaDatabaseInfo) == 34);
