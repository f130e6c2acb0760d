// drv_misc_tables.cpp - the backlight ramp tables and the temperature
// sensor table.
//
// Ramp rows (time since switching on in 1/128 s, PWM addition): the time
// thresholds fall to 0 and the additions rise, so the backlight starts
// brighter and settles to its calibrated value. The first and last rows are
// the board's; the rows in between are interpolated (thresholds
// geometrically, additions linearly).
#include "drv_misc_local.h"

namespace {

// Modes 0 and 1.
constexpr drv_MiscRampRow kRampNormal[44] = {
    {8746, 0}, {8286, 3}, {7846, 7}, {7060, 14}, {6353, 22}, {5717, 29},
    {5144, 37}, {4629, 44}, {4165, 52}, {3748, 59}, {3373, 67}, {3035, 74},
    {2731, 82}, {2458, 89}, {2211, 97}, {1990, 104}, {1791, 111}, {1611, 119},
    {1450, 126}, {1305, 134}, {1174, 141}, {1056, 149}, {951, 156}, {855, 164},
    {770, 171}, {693, 179}, {623, 186}, {561, 194}, {505, 201}, {454, 208},
    {409, 216}, {368, 223}, {331, 231}, {298, 238}, {268, 246}, {241, 253},
    {217, 261}, {195, 268}, {176, 276}, {158, 283}, {142, 291}, {128, 298},
    {100, 318}, {0, 358},
};

// Mode 2 (dimmed 1).
constexpr drv_MiscRampRow kRampDimmed1[41] = {
    {8844, 0}, {8324, 8}, {7824, 17}, {6954, 34}, {6181, 51}, {5494, 68},
    {4884, 85}, {4341, 103}, {3858, 120}, {3429, 137}, {3048, 154}, {2709, 171},
    {2408, 188}, {2141, 205}, {1903, 222}, {1691, 239}, {1503, 257}, {1336, 274},
    {1188, 291}, {1056, 308}, {938, 325}, {834, 342}, {741, 359}, {659, 376},
    {586, 393}, {521, 410}, {463, 428}, {411, 445}, {366, 462}, {325, 479},
    {289, 496}, {257, 513}, {228, 530}, {203, 547}, {180, 564}, {160, 582},
    {142, 599}, {127, 616}, {113, 633}, {100, 650}, {0, 700},
};

// Mode 3 (dimmed 2).
constexpr drv_MiscRampRow kRampDimmed2[33] = {
    {10650, 0}, {9850, 5}, {9370, 15}, {8911, 29}, {8474, 44}, {8058, 58},
    {7663, 72}, {7287, 87}, {6930, 101}, {6590, 115}, {6267, 129}, {5959, 144},
    {5667, 158}, {5389, 172}, {5125, 187}, {4874, 201}, {4635, 215}, {4407, 230},
    {4191, 244}, {3986, 258}, {3790, 273}, {3604, 287}, {3428, 301}, {3260, 316},
    {3100, 330}, {2948, 344}, {2803, 358}, {2666, 373}, {2535, 387}, {2411, 401},
    {2292, 416}, {2180, 430}, {0, 455},
};

// Sensor resistance (ohm), temperature (0.1 degrees Celsius).
constexpr drv_MiscTempRow kTempTable[DRV_MISC_TEMP_ROWS] = {
    {490, -550}, {515, -500}, {567, -400}, {624, -300}, {684, -200}, {747, -100},
    {815, 0}, {886, 100}, {961, 200}, {1000, 250}, {1040, 300}, {1122, 400},
    {1209, 500}, {1299, 600}, {1392, 700}, {1490, 800}, {1591, 900}, {1696, 1000},
    {1805, 1100}, {1915, 1200}, {1970, 1250}, {2023, 1300}, {2124, 1400}, {2145, 1500},
};

}  // namespace

drv_MiscRampTable drv_MiscRampTableOfMode(std::uint32_t mode) {
  if (mode == 2) return {kRampDimmed1, sizeof(kRampDimmed1) / sizeof(kRampDimmed1[0])};
  if (mode == 3) return {kRampDimmed2, sizeof(kRampDimmed2) / sizeof(kRampDimmed2[0])};
  return {kRampNormal, sizeof(kRampNormal) / sizeof(kRampNormal[0])};
}

const drv_MiscTempRow* drv_MiscTempTable() { return kTempTable; }
