#pragma once
// Brackets that compile the functions between them for a wider instruction
// set than the build's baseline, in the form each compiler understands:
//
//   RD_TARGET_AVX2_BEGIN ... RD_TARGET_END     (AVX2, POPCNT)
//   RD_TARGET_AVX512_BEGIN ... RD_TARGET_END   (AVX-512 F and BW, AVX2, POPCNT)
//
// Include the intrinsic headers above the first bracket, so that they keep
// their default target. Code inside a bracket runs only after the run-time
// check of SimdLevel.h has chosen it.

#if defined(__clang__)
#define RD_TARGET_AVX2_BEGIN _Pragma("clang attribute push(__attribute__((target(\"avx2,popcnt\"))), apply_to = function)")
#define RD_TARGET_AVX512_BEGIN \
  _Pragma("clang attribute push(__attribute__((target(\"avx512f,avx512bw,avx2,popcnt\"))), apply_to = function)")
#define RD_TARGET_END _Pragma("clang attribute pop")
#else
#define RD_TARGET_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2,popcnt\")")
#define RD_TARGET_AVX512_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx512f,avx512bw,avx2,popcnt\")")
#define RD_TARGET_END _Pragma("GCC pop_options")
#endif
