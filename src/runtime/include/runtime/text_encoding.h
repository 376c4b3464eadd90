#pragma once
// Conversions where the run's UTF-8 byte strings cross to the system.
#include <string>
#include <string_view>

namespace runtime {

// Encodes every UTF-16 unit by itself (1 to 3 bytes), surrogates included,
// so a character beyond U+FFFF becomes two three-byte sequences.
std::string utf16UnitsToUtf8(std::u16string_view units);

// The inverse: every sequence of one to three bytes gives one UTF-16 unit.
// Stops at the first NUL byte when stopAtNul is set.
std::u16string utf8ToUtf16Units(std::string_view bytes, bool stopAtNul = false);

// Standard UTF-16 to UTF-8 with surrogate pairs joined; used for UTF-16LE
// table fields. Unpaired surrogates are encoded by themselves.
std::string utf16ToUtf8(std::u16string_view units);

// Standard UTF-8 to UTF-16 with surrogate pairs for characters beyond U+FFFF.
std::u16string utf8ToUtf16(std::string_view bytes);

}  // namespace runtime
