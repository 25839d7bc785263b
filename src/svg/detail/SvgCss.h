#pragma once
// Internal interface between the style-sheet pass and the keyframe
// synthesis of the SVG engine. Not part of the unit's interface.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "src/svg/uKwSvgRender.h"

namespace riduze::svgdetail {

// One frame of a keyframes body: its offset (0..1) and declaration text.
struct TCssFrame {
  double Offset = 0;
  std::string_view Decls;
};

// The keyframes bodies of a sheet by lower-case name, each parsed into its
// frames once per preparation (bodies point into the sheet text).
struct TCssKeyframes {
  std::string_view Body;
  std::vector<TCssFrame> Frames;
  std::vector<std::string> Keys;  // declared properties, first occurrence order
  bool Parsed = false;
};
using TCssKeyframesMap = std::unordered_map<std::string, TCssKeyframes>;

// The root view box as the keyframe origins read it.
struct TCssViewBox {
  double X = 0, Y = 0, W = 100, H = 100;
};

// With S[I] == '{': the text up to the matching '}' (nested braces
// counted; an unbalanced block runs to the end); I moves past the '}'.
std::string_view CssReadBlock(std::string_view S, size_t& I);

// The keyframe synthesis for one element and one matching rule whose block
// holds an animation declaration.
void CssSynthAnim(TSvgNode& Elem, std::string_view Decls, TCssKeyframesMap& Keyframes, const TCssViewBox& VB);

// Splits at commas outside parentheses; parts are trimmed, empty ones dropped.
std::vector<std::string_view> CssSplitList(std::string_view S);

}  // namespace riduze::svgdetail
