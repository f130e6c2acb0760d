// host_serial_rate.cpp - any baud rate on a Linux terminal.
//
// The classic termios interface knows only a fixed list of rates. The
// kernel's termios2 records (TCGETS2 / TCSETS2 with BOTHER) take the rate as
// a number. Their definitions clash with glibc's <termios.h>, so they live
// in this file alone.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cstdint>

#include "host_serial.h"

bool host_SetExactRate(int fd, std::uint32_t baudrate) {
  struct termios2 tio {};
  if (::ioctl(fd, TCGETS2, &tio) != 0) return false;
  tio.c_cflag &= ~CBAUD;
  tio.c_cflag |= BOTHER;
  tio.c_cflag &= ~(CBAUD << IBSHIFT);
  tio.c_cflag |= BOTHER << IBSHIFT;
  tio.c_ospeed = baudrate;
  tio.c_ispeed = baudrate;
  return ::ioctl(fd, TCSETS2, &tio) == 0;
}

bool host_GetExactRate(int fd, std::uint32_t* pBaudrate) {
  struct termios2 tio {};
  if (::ioctl(fd, TCGETS2, &tio) != 0) return false;
  *pBaudrate = tio.c_ospeed;
  return true;
}
