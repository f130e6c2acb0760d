// png_capture.h - the LCD picture as a 320 x 240 palette PNG image.
//
// The image is written into the caller's buffer (and copied to
// "c:\tmp\orvane.png") with its creation time in a tEXt chunk behind the
// image data. All of the encoder's memory comes from the "pngMem" pool.
#pragma once

#include <cstdint>

// The screen query's buffer size.
inline constexpr std::uint32_t PNG_DATA_BUFFER_SIZE = 20480;

inline constexpr std::int32_t PNG_IMAGE_WIDTH = 320;
inline constexpr std::int32_t PNG_IMAGE_HEIGHT = 240;
inline constexpr std::int32_t PNG_PALETTE_ENTRIES = 128;

// The time the next capture carries.
void PNG_SetCreationTime(std::uint32_t seconds, std::uint16_t milliseconds);

// Encodes the 240 rows of 320 palette indices of pImage into pBuffer and
// returns the image's size in bytes; 0 when the encoder fails or the image
// would not fit `capacity` bytes. Asserts that a creation time was set.
std::uint16_t PNG_CreateScreenImage(const std::uint8_t* pImage, std::uint8_t* pBuffer,
                                    std::uint32_t capacity);
