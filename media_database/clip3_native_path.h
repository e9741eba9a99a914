#pragma once

#include <string>

// Database paths arrive as the driver makes them: 8-bit text in code page
// 1252 with '\' between folders. The file system here takes UTF-8 with '/',
// so every byte is turned into its character in UTF-8 and every '\' into '/'.
std::string clip3NativePath(const char* path);
