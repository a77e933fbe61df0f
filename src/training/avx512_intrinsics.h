#pragma once
// The AVX-512 intrinsics for the kernel files built with -mavx512f -mavx512bw
// (distances_avx512.cpp, eye_dots_avx512.cpp), or, with VZ_AVX512_EMULATED,
// SIMDe's portable versions under the same names: the tests build those files
// a second time that way, so their logic is checked on processors without
// AVX-512 too. Such a file keeps to intrinsics that SIMDe 0.7.4 provides.
#if defined(VZ_AVX512_EMULATED)
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>
// SIMDe 0.7.4 spells this alias with a wrong argument list.
#undef _mm512_madd_epi16
#define _mm512_madd_epi16(a, b) simde_mm512_madd_epi16(a, b)
#else
// GCC 12's AVX-512 headers start some intrinsics from a deliberately
// undefined register and warn about it wherever they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif
