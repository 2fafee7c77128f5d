#pragma once
// The window icon, drawn in code: a trial bike's two wheels and frame in the menus' orange on
// their dark ink, on a rounded square.
#include <cstdint>
#include <vector>

// size x size pixels, 4 bytes each (red, green, blue, alpha), rows from the top.
std::vector<uint8_t> appIconPixels(int size);
