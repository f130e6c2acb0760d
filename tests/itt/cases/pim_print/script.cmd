# Printing a test document through the PostScript driver, with the print
# manager's trace lines switched on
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
ISP MAIN INIT
:
ISP MAIN STARTUP
:
IDB
LO isp ENABLE LOGFILE
UO PIM 3 ENABLE TESTTOOL
SO pim ENABLE TESTTOOL
:
PIM
startprt FALSE
crtdoc
crtjob
setupjob hpgl
setupjob postscript
startprt FALSE
queryprog
destrjob
destrdoc
destrdoc
!Q
