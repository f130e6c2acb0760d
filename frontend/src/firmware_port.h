// firmware_port.h - what the front end's window thread asks of the firmware.
//
// The window thread is not a firmware thread: it reaches the firmware only
// through the shared memory of the simulated hardware (key ring, remote-call
// flag, display controller, frame request, signal model) and through
// functions run in the firmware's task "RPCTASK". The windows talk to an
// object of this interface: the program's (FirmwareHost) starts the real
// firmware, tests put a recording one in its place.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "drv_sim.h"
#include "lcd_image.h"

namespace fe {

// What a frame update did with the window's image.
enum class FrameUpdate : std::uint8_t {
  kNone,  // no frame taken: the firmware did not ask for one
  kSame,  // a frame taken that the image shows already
  kNew,   // a frame taken and written into the image
};

class FirmwarePort {
 public:
  virtual ~FirmwarePort() = default;

  // Starts the firmware: one byte per LCD pixel, simulator mode, the test
  // tool's application mode, the hardware drivers, the kernel (argument
  // list [modulePath]) and the simulation's random seed.
  virtual void Start(const std::string& modulePath) = 0;

  // A click of a key: (code, pressed) and then (code, released) into the key
  // ring.
  virtual void PutKey(std::uint8_t keyCode) = 0;

  // The ON/OFF key: raises the power-key interrupt from "RPCTASK" and
  // returns once it has run (window events are processed meanwhile).
  virtual void PressOnOff() = 0;

  // The type and signal of the scenario the last sweep started with.
  virtual std::int32_t ActiveSignal(DRV_SIM_SIGNAL* pSignal) = 0;

  // Sets the live setup's cable model to "antenna" (from "RPCTASK", holding
  // "ISM_Sema"; not set when an application task keeps it for 5 s).
  virtual void SetCableModelAntenna() = 0;

  // What a frame request calls, in the requesting firmware thread (it may
  // only post an event). Set before Start.
  virtual void SetFrameRequestWake(std::function<void()> wake) { (void)wake; }

  // Copies the controller's colour table into `clut` and, when the firmware
  // asked for a frame, takes it: kNew when it was written into `pImage`
  // (76,800 bytes), kSame when `pImage` holds that content already.
  virtual FrameUpdate UpdateFrame(std::uint8_t* pImage, LcdClut& clut) = 0;

  // Whether the window's timer has anything to look at since it last asked:
  // a frame asked for, a new colour table or a new scenario. True when it
  // cannot tell.
  virtual bool TimerHasWork() { return true; }

  // Writes the last composed frame as a BMP file to a DOS path; 0 done.
  virtual int WriteCapture(const std::string& dosPath) = 0;

  // Hands the signal-generator dialog's signal to the signal model.
  virtual void SetUserSignal(std::int32_t simType, const DRV_SIM_SIGNAL& signal,
                             std::uint32_t automatic) = 0;

  // Whether the instrument control's notification task waits between its
  // work units (the generator's automatic mode reads the signal only then).
  virtual bool IsNotificationTaskIdle() = 0;

  // Exit: waits until no application task holds "ISM_Sema", stops the
  // firmware's tasks, lets the instrument control write its files and shuts
  // the kernel down. When the semaphore stays taken for 5 s (a halted
  // holder, or an instrument switched off, whose power-down wrote the files)
  // nothing is written. Returns even when the firmware has halted; calling
  // it again does nothing.
  virtual void Stop() = 0;

  // After Stop: why the files were not written (the firmware had halted,
  // with the assertion's text, or kept the exit waiting), or empty when
  // they were.
  virtual std::string ExitFailure() const { return {}; }

  // The problems with stored files that the firmware reported since the
  // last call (a file it could not read and keeps, a damaged one set
  // aside), a sentence each.
  virtual std::vector<std::string> TakeFileProblems() { return {}; }
};

}  // namespace fe
