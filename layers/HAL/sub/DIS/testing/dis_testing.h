// dis_testing.h - the display driver's layer records, opened to the tests of
// other subs that read what a layer's planes hold.
#pragma once

#include "../src/dis_local.h"
