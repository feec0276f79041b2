// Colours are kept as the integers the settings file stores: red in the low
// byte, then green, then blue. Negative values (high bit set) name a system
// colour by its index; they follow the application's palette.
#pragma once


// "No colour": the attribute or control takes the colour of its context.
inline constexpr int clNone = 0x1FFFFFFF;
inline constexpr int clDefault = 0x20000000;
// System colour flag and the button face, as the settings file writes it.
inline constexpr int clSystemColor = static_cast<int>(0x80000000);
inline constexpr int clBtnFace = static_cast<int>(0x8000000F);

inline constexpr int RGBToColor(int r, int g, int b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
