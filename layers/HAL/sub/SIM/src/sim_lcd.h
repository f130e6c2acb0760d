// sim_lcd.h - the simulated LCD: the display controller's planes, trace
// channels, trace groups and colour table composed into one 320 x 240 image
// of colour-table indices for each frame the firmware asks for.
//
// The window thread and the firmware share this state without locks: the
// LCD-on flag, the frame request, the frame count and the image pointer are
// atomics that one side writes and the other polls. The window thread holds
// the kernel's processor while it takes or composes a frame
// (KRN_OutsideSection), so no firmware task draws at the same moment; the
// composition still never reads or writes outside its buffers, whatever the
// controller registers hold.
#pragma once

#include <cstdint>

inline constexpr int SIM_LCD_WIDTH = 320;
inline constexpr int SIM_LCD_HEIGHT = 240;
inline constexpr int SIM_LCD_IMAGE_SIZE = SIM_LCD_WIDTH * SIM_LCD_HEIGHT;
// The state that switches the LCD on.
inline constexpr std::uint8_t SIM_LCD_STATE_ON = 5;
// Size of the 24-bit BMP capture.
inline constexpr std::uint32_t SIM_LCD_BITMAP_SIZE = 54 + 3 * SIM_LCD_IMAGE_SIZE;

// LCD on when the state is 5 (hardware-layer start-up), off otherwise.
void SIM_SetLcdState(std::uint8_t state);

// The controller's 64-entry colour table (red bits 0 to 3, green 4 to 7,
// blue 8 to 11). Window thread.
const std::uint16_t* SIM_GetLcdClut();

// Records the window's bytes per pixel (0 means 1); the composition always
// produces one byte per pixel.
void SIM_SetLcdColorDepth(std::uint8_t bytesPerPixel);

// Firmware: asks for a frame and sleeps one tick at a time until one has been
// composed.
void SIM_RequestLcdFrame();

// Raises the frame request without waiting (the start-up's first frame, the
// assertion screen).
void SIM_RaiseLcdFrameRequest();

// The host's wake-up for a frame request: called in the requesting thread
// (a firmware task) each time a request is raised, so that the window
// thread can take the frame at once instead of at its next timer tick. It
// must not call the kernel or block; posting an event or notifying a
// condition is what it is for. Null (the default) calls nothing. Set it
// before the kernel starts or while no firmware thread runs.
//
// With a hook set, a request whose frame would repeat the frame taken last
// (the same controller registers, plane and trace memory and colour table)
// is answered in the requesting thread: neither the request nor the hook
// is raised, since the host shows that frame already, and the frame counts
// from the next tick on, when a host's prompt take would have been counted
// too. Without a hook (the virtual clock, where the host takes the frame
// at the next tick) every request waits for the host's take.
using SIM_LCD_FRAME_HOOK = void (*)();
void SIM_SetLcdFrameRequestHook(SIM_LCD_FRAME_HOOK hook);

// Whether a frame is requested and not taken yet. Window thread.
bool SIM_IsLcdFrameRequested();

// Window thread, on its timer: when the LCD is on and a frame is requested,
// clears the request, composes a frame into `pTargetImage` (76,800 bytes,
// row after row, top row first), counts it and returns true; otherwise
// returns false and changes nothing. A frame whose controller registers,
// plane memory and trace memory are those of the frame taken before is not
// composed again: that frame is copied into the target.
bool SIM_UpdateLcdFrame(std::uint8_t* pTargetImage);

// The same take for a host that does not look at every frame (the headless
// program, the tests): the frame is counted and the requesting task wakes
// as with SIM_UpdateLcdFrame, but what the controller shows is only kept
// (its registers and a copy of its memories) and composed into
// `pTargetImage` when someone reads the pixels through SIM_GetLcdImage, the
// capture or the display driver's read-back. The pixels are those that
// composing at the take would have given, whatever the firmware draws in
// between. Only the buffer of the last take is filled: a buffer given to an
// earlier take keeps what it held. Hold the kernel's processor, as for
// SIM_UpdateLcdFrame.
bool SIM_TakeLcdFrame(std::uint8_t* pTargetImage);

// The image given to the last take, holding that frame (composed now if it
// was not yet), or null before the first frame. Firmware, or a host thread
// holding the kernel's processor.
const std::uint8_t* SIM_GetLcdImage();

// A start of the firmware: no frame taken yet (SIM_GetLcdImage is null until
// the next take), and the next frame counts as new content. The buffer of
// an earlier start's last take may be gone; its frames are forgotten.
void SIM_ResetLcd();

// Frames taken so far (composed or not), with the requests answered in
// place whose tick is over. Firmware threads: it may look at the kernel's
// clock.
std::uint32_t SIM_GetLcdFrameCount();

// Frames whose content may differ from the frame before them (the first
// frame counts): it stays put while every frame taken is the last one
// again, so a host that saw the same count needs neither to convert nor to
// repaint its copy.
std::uint32_t SIM_GetLcdContentCount();

// Writes the last composed frame as a 24-bit BMP (230,454 bytes) to a DOS
// path under the data root; 0 on success, 1 when the file cannot be created.
int SIM_WriteLcdBitmap(const char* pPath);
