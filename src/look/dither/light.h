#pragma once
// The light a grey sends out. The eye, like a CRT, averages light, not grey
// values: black dithered with white looks far brighter than grey 128.
namespace vz::dither {

// 0 (black) to 1 (white), gamma 2.2.
double LightOf(int grey);
// The grey (0..255, not rounded) that sends out `light`.
double GreyOfLight(double light);

// Whether a dither spreads grey values or light.
enum class Averages { GreyValues, Light };

}  // namespace vz::dither
