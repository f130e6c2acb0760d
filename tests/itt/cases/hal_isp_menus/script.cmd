SW
L
:
hal
L
MAIN INIT
MAIN INIT
:
ics
MAIN SHUTDOWN
:
kbm
MAIN BACKGROUND
MAIN SHUTDOWN
:
bam
L
MAIN CALIBRATE INIT
:
stm
L
:
mss
L
:
pim
L
:
isp
L
:
cti
L
:
dis
L
:
drv
L
:
ios
L
:
mis
L
:
sac
L
!Q
