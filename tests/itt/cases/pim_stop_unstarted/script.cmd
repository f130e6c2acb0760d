# Stopping and aborting print jobs that were never started: each ends its
# job, so the next job can be created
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
PIM
crtdoc
crtjob
setupjob epson
stopprt
destrjob
crtjob
setupjob postscript
abortprt
destrjob
crtjob
destrjob
destrdoc
!Q
