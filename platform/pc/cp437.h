// Code page 437, the character set of the programs' texts, and the host's UTF-8.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The UTF-8 form of one code page 437 character (control codes below 32 pass through).
std::string cp437ToUtf8(uint8_t c);
// The code page 437 character for a Unicode code point, or 0 when it has none.
uint8_t unicodeToCp437(uint32_t codePoint);

}  // namespace platform
