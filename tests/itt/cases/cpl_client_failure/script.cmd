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
WriteAsciiToInQ "300" CPL_PMT
!DELAY 1000
ReadAsciiFromOutQ
!Q
