CPL MAIN INIT
MAIN STARTUP
WriteAsciiToInQ ZQ CPL_PMT
!DELAY 11000
ClearOutputQueue
CheckStwAndClearOutQ
ClearStatusWord
SetStatusBit CPL_ERR_INVALID_NUM_OF_PARAMETERS CPL_ERR_CHECKSUM_ERROR
CheckStwAndClearOutQ
ReadString 200
WriteHexToInQ "0A G1" CPL_NOSEP
ClearInputQueue
!Q
