#pragma once

#include <string>

namespace quarzel {

// The whole text as a signed 32-bit number, or Default when it is not one. After leading
// blanks: an optional sign and decimal digits within the int range, or, without a sign, a
// hexadecimal number after $, x, X, 0x or 0X that fits in 32 bits, taken as a bit pattern.
// Nothing may follow the digits.
int StrToIntDef(const std::string& S, int Default);

}  // namespace quarzel
