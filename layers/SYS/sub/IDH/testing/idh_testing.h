// idh_testing.h - the data handler's link tables, opened to the tests of
// other subs that check the links a consumer holds.
#pragma once

#include "../src/idh_local.h"
