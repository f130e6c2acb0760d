# The layers below the remote-control port, then CPL
SIN MAIN INIT
:
SYS MAIN INIT
:
SYS MAIN STARTUP
:
HAL MAIN INIT
:
HAL MAIN STARTUP
:
MSS MAIN INIT
:
MSS MAIN STARTUP
:
CPL MAIN INIT
MAIN STARTUP
DeclareCommDefTable1 @>t1
LinkCommDefTable @t1 @>h1
SelectCommDefTable @h1
WriteAsciiToInQ "NU" CPL_PMT
WriteAsciiToInQ "200,#H1234,#B101,-5,-300,70000" CPL_PMT
!DELAY 1000
ReadAsciiFromOutQ
WriteAsciiToInQ "NO" CPL_PMT
WriteAsciiToInQ "#HA5" CPL_PMT
WriteAsciiToInQ "#B00001111" CPL_PMT
!DELAY 1000
ReadAsciiFromOutQ
WriteAsciiToInQ "ST" CPL_PMT
WriteAsciiToInQ "ABC,\"he said \"\"hi\"\"\"" CPL_PMT
!DELAY 1000
ReadAsciiFromOutQ
WriteAsciiToInQ "BL" CPL_PMT
WriteHexToInQ "23 30 8A 00 03 01 02 03 06" CPL_PMT
!DELAY 1000
ReadHexFromOutQ
WriteAsciiToInQ "MI" CPL_PMT
WriteAsciiToInQ "\r,\r" CPL_PDS
!DELAY 2000
ReadAsciiFromOutQ
QueryClient AA
QueryClient ZZ
!Q
