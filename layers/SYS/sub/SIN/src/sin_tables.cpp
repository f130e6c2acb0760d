// sin_tables.cpp - the system-parameter table.
//
// Laid out row by row; task rows come in groups of stack size, time slice
// (ms, 0 = none), pre-emption (10 on, 8 off) and priority level. The four
// area rows hold the offset of their area in the reserved block.
#include "sin_local.h"

const std::array<std::int32_t, SIN_MAX_PARAMETER_INDEX> sin_Parameters = {
    sin_FS_AREA_OFFSET,      //  0 start of the area of file system "FLASH"
    sin_FS_AREA_SIZE,        //  1 its size
    sin_STATIC_MEM_SIZE,     //  2 size of "staticMem"
    sin_STATIC_MEM_OFFSET,   //  3 start of "staticMem"
    sin_SCRATCH_MEM_SIZE,    //  4 size of "scratchMem"
    sin_SCRATCH_MEM_OFFSET,  //  5 start of "scratchMem"
    sin_PNG_MEM_SIZE,        //  6 size of "pngMem"
    sin_PNG_MEM_OFFSET,      //  7 start of "pngMem"
    512,                     //  8 "HISR P1": stack size
    1,                       //  9 "HISR P1": kernel HISR priority
    512,                     // 10 "HISR P2": stack size
    2,                       // 11 "HISR P2": kernel HISR priority
    512,                     // 12 not used
    3,                       // 13 not used
    12,                      // 14 slots for normal tasks: the firmware's eleven and one for a
                             //    task of a test or the test tool
    1,                       // 15 slots for repetitive tasks
    10,                      // 16 slots for virtual consumer tasks
    2,                       // 17 slots for consumer task groups
    33792,                   // 18 size of the stack pool "Stack": room for every task of this table
    1024, 0, 10,             // 19-21 "BackGrnd": stack, slice, pre-emption
    9,                       // 22 "BackGrnd": level without burst
    1,                       // 23 "BackGrnd": level in burst mode
    500,                     // 24 "BackGrnd": ms between cycles without burst
    2048, 0, 10, 8,          // 25-28 "SACTASK"
    2048, 0, 10, 10,         // 29-32 "KBMKYPRC"
    4096, 0, 10, 7,          // 33-36 "CPLMTASK"
    1024, 0, 10, 4,          // 37-40 "PIMMTASK"
    4,                       // 41 "VIM_CTG": FIFO messages
    1536, 0, 8, 5,           // 42-45 "VIM_CTG"
    0, 8, 6,                 // 46-48 each viewer's consumer: slice, pre-emption, level
    4096, 0, 10, 11,         // 49-52 "ISM_TASK"
    2048, 0, 10, 8,          // 53-56 "PSPTASK"
    1,                       // 57 "SIC_CTG": FIFO messages
    512, 0, 8, 6,            // 58-61 "SIC_CTG"
    0, 8, 6,                 // 62-64 its consumer: slice, pre-emption, level
    2048, 0, 8, 12,          // 65-68 "SIMTASK"
    2048, 0, 10, 9,          // 69-72 "RPCTASK"
    512, 0, 10, 10,          // 73-76 "ReLoTASK"
    1024, 0, 10, 9,          // 77-80 "State"
};
