// firmware_core.h - what both host programs (the window program and
// kvx3sim-headless) do with the firmware: start it, press ON/OFF, take and
// compose the LCD frames, and end it with its files saved.
//
// The calling thread is the program's outside thread (the window thread, or
// the headless program's main thread): it reaches the firmware only through
// the simulated hardware's shared memory, holding the kernel's processor
// (KRN_OutsideSection), and through functions run in "RPCTASK". Where it
// waits for the firmware it uses the window pump (sim_window.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace fwhost {

inline constexpr int kLcdWidth = 320;
inline constexpr int kLcdHeight = 240;
inline constexpr int kLcdFrameBytes = kLcdWidth * kLcdHeight;
inline constexpr int kLcdColours = 64;
using Frame = std::array<std::uint8_t, kLcdFrameBytes>;
using Clut = std::array<std::uint16_t, kLcdColours>;

// Before the kernel starts: one byte per LCD pixel, simulator mode, the test
// tool's application mode and the hardware drivers.
void PrepareFirmware();
// After the kernel started: seeds the simulation's noise.
void SeedSimulation(std::uint32_t seed);

// Raises the power-key interrupt from "RPCTASK"; true once it has run.
bool PressOnOff();
// Whether the instrument has switched off for good (RI, EO in the service
// state): the state is OFF and its shutdown, which writes the files, is
// done. Nothing the firmware does brings it back.
bool SwitchedOffForGood();
// Sets the live setup's cable model to "antenna" from "RPCTASK".
bool SetCableModelAntenna();

// Copies the controller's colour table into `clut` and, when the firmware
// asked for a frame, composes it into `frame` and returns true. The
// simulated LCD keeps the address of the frame it composed last (the
// display driver reads the screen back from it): `frame` must live as long
// as the kernel.
bool ComposeFrame(Frame& frame, Clut& clut);

// What TakeNewFrame did.
enum class FrameTake : std::uint8_t {
  kNone,  // no frame asked for
  kSame,  // a frame taken whose content is that of the frame taken before
  kNew,   // a frame taken and composed into the frame given
};

// ComposeFrame for a host that keeps its own copy of the pixels (the
// window): a frame whose controller and memories are those of the frame
// taken before is taken but neither composed nor copied, since the copy
// shows it already; `frame` then gets it only when the display driver or
// the capture reads it.
FrameTake TakeNewFrame(Frame& frame, Clut& clut);

// The same for a host that looks at the frame only now and then (the
// headless program): the frame is taken as ComposeFrame takes it (the
// firmware's handshake cannot tell the two apart), but composed into
// `frame` only when someone reads it: ComposeTakenFrame, or the display
// driver's read-back. It then shows what it showed at the take.
bool TakeFrame(Frame& frame, Clut& clut);

// Composes the frame taken last into the frame given to that take, if it
// is not there yet. Also after the kernel has stopped.
void ComposeTakenFrame();

// What the exit came to.
struct ExitSave {
  bool callRan = false;      // "RPCTASK" took the exit's call
  bool saved = false;        // the files hold the session (now, or since the switch-off)
  bool switchedOff = false;  // the instrument was off for good: its shutdown wrote them
  std::string failure;       // why the files were not all written (a halt, a busy task, a
                             // failed write, a file kept since the start), a line per file;
                             // empty when saved
};

// Exit: the remote line is dropped (a command that waits for its client
// ends as at a read time-out and gives "ISM_Sema" back), every other
// firmware task is suspended at its next kernel call and the instrument
// control writes its files (from "RPCTASK"); then every wait of the outside
// thread ends at once. A halted firmware takes no call and writes nothing;
// the result says so, with the assertion's text.
ExitSave StopTasksAndSave();

}  // namespace fwhost
