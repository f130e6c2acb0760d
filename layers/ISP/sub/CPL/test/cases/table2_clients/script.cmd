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
