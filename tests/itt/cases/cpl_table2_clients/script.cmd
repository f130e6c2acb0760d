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
DeclareCommDefTable2 @>t2
LinkCommDefTable @t2 @>h2
SelectCommDefTable @h2
WriteAsciiToInQ SA CPL_PMT
WriteAsciiToInQ SB CPL_PMT
!DELAY 3000
WriteAsciiToInQ SC CPL_PMT
WriteAsciiToInQ "\"hello\"" CPL_PMT
!DELAY 1000
ReadAsciiFromOutQ
!Q
