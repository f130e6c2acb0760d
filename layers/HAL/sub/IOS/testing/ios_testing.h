// ios_testing.h - the serial service's keyboard and UART internals, opened
// to the tests of other subs that start just those parts of it.
#pragma once

#include "../src/ios_local.h"
#include "../src/ios_uart_local.h"
