#pragma once
// Internal interface between the style-sheet pass and the keyframe
// synthesis of the SVG engine. Not part of the unit's interface.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "src/svg/uKwSvgRender.h"

namespace riduze::svgdetail {

// One property of a keyframes body: its values by offset.
struct TCssPropFrames {
  std::string Prop;                                  // lower case
  std::vector<std::pair<double, std::string>> Pairs; // (offset, value), stable-sorted by offset
  bool Has0 = false, Has1 = false;                   // an offset within 1e-4 of 0 / of 1
};

// The keyframes bodies of a sheet by lower-case name, each read into its
// properties once per preparation (bodies point into the sheet text).
struct TCssKeyframes {
  std::string_view Body;
  std::vector<TCssPropFrames> Props;  // declared properties with values, first occurrence order
  bool Parsed = false;
};
using TCssKeyframesMap = std::unordered_map<std::string, TCssKeyframes>;

// Properties animated by one keyframes body; further ones are ignored.
// Finding a property's value in a frame scans the frame's text, so this
// keeps reading a body linear in its length.
constexpr size_t kMaxKeyframeProps = 64;

// A rule's animation, read once and used for every element it matches.
struct TCssRuleAnim {
  bool Ready = false;
  TCssKeyframes* Keyframes = nullptr;  // nil: the rule synthesises nothing
  std::string OxText, OyText;          // transform origin, user units
  std::string Splines;                 // control points of the timing function, or empty
  std::string DurText, RepeatText;
};

// Synthesis state of one preparation. The budget bounds the work of all
// syntheses (frames read, bytes of synthesised text and a fixed cost per
// synthesised element), so rules matching every element of a large
// document cannot exhaust memory or time; once spent, further animations
// are not synthesised.
struct TCssSynthState {
  std::unordered_map<const char*, TCssRuleAnim> Rules;  // by the rule block's text
  size_t WorkLeft = size_t(16) << 20;
};

// The root view box as the keyframe origins read it.
struct TCssViewBox {
  double X = 0, Y = 0, W = 100, H = 100;
};

// With S[I] == '{': the text up to the matching '}' (nested braces
// counted; an unbalanced block runs to the end); I moves past the '}'.
std::string_view CssReadBlock(std::string_view S, size_t& I);

// The keyframe synthesis for one element and one matching rule whose block
// holds an animation declaration.
void CssSynthAnim(TSvgNode& Elem, std::string_view Decls, TCssKeyframesMap& Keyframes, const TCssViewBox& VB,
                  TCssSynthState& State);

// Splits at commas outside parentheses; parts are trimmed, empty ones dropped.
std::vector<std::string_view> CssSplitList(std::string_view S);

}  // namespace riduze::svgdetail
