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
Init
:
drv
SIM DRIFT 1.5
SIM PEAKS 3
SIM TRIGGER 50
SIM BOGUS 1
SIM NOISE x
ACCEPT
:
dis
FONT ab18
LINE 1 2 3 4
GetBitPlaneInfo
!Q
