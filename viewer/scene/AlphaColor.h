// The colour type of the scene layer, alone, for code that needs colours but no scene objects (the
// toolbar's controls).
#pragma once

#include <cstdint>

using TAlphaColor = std::uint32_t; // 0xAARRGGBB
