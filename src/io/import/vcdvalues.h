#pragma once
// The value texts of VCD vectors as the diagram shows them, made at once
// for the common values (only 0 and 1 bits) and through the general radix
// conversion for the rest, so that a loaded row holds the same texts as a
// row converted from binary afterwards.
#include <string>
#include <string_view>

namespace vcdvalues {

// The bits (VCD order, most significant first, without the "b") as the
// hexadecimal text of a row of `width` bits.
void BitsToHex(std::string_view bits, int width, std::string& out);
// The same for bits of 0 and 1 only, no wider than the row; false (and out
// undefined) for any other bits.
bool FastBitsToHex(std::string_view bits, int width, std::string& out);
// The bits as the signed decimal text of a row of `width` bits (a Verilog
// integer).
void BitsToSigned(std::string_view bits, int width, std::string& out);

}  // namespace vcdvalues
