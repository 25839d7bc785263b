#pragma once
// The text form of the component stream, as form files show it:
//
//   object ImageList: TRiDuzeImageList
//     Bitmaps = <
//       item
//         ResID = 'RiDuzeCheckBox'
//         Bitmap.DrawMode = dmBlend
//         Bitmap.Data = {
//           0200000001000000FFFFFF00...}
//       end>
//   end
//
// Values: integers in decimal ($hex accepted), floats with 18 decimals
// (scientific where fixed notation would lose digits; suffix s single,
// c currency times 10000, d date), strings quoted with ' ('' for a quote)
// and #nnn for control and non-ASCII characters, joined by + across lines,
// identifiers bare, sets [a, b], lists ( ... ), binary { hex } in lines of
// 32 bytes, collections < item ... end >. Objects start with "object",
// "inherited" or "inline", optionally "[n]" for a child position.
//
// Text is UTF-8 (a leading byte-order mark is skipped); lines end in CR LF.
// Both conversions read from the input's position and write at the
// output's; the binary side includes the 'TPF0' signature. Converting text
// to binary and back gives the same text; binary streams as the writer
// makes them come back byte for byte. Floats pass through double.
//
// Errors: bad binary input raises rtl::EReadError, bad text EParserError
// ("<problem> on line <n>"); nesting is bounded as in StreamingFiler.h.

#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Stream.h"

namespace vcl {

// A syntax error in the text form.
class EParserError : public rtl::EReadError {
 public:
  using EReadError::EReadError;
};

void ObjectBinaryToText(rtl::TStream& Input, rtl::TStream& Output);
void ObjectTextToBinary(rtl::TStream& Input, rtl::TStream& Output);

// Float text of the form's vaExtended values ("1.500000000000000000").
std::string FormatStreamFloat(double Value);

}  // namespace vcl
