#pragma once

// The host's splitting of a compound text, such as a description file's
// "descriptor" property, into its two parts. The stand-in's rule: the parts
// are separated by the first '|'; either part may be empty.
#include "platform/host/ht_string.h"

// "Tessaplot|Tessaplot TK2200" gives "Tessaplot" and "Tessaplot TK2200".
// False, with both outputs left as they were, for null or a text without '|'.
bool extract_compound_str_ex(const char16_t* compound, HT_String& first, HT_String& second);
