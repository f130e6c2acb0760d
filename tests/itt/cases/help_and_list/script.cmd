H
SW
L
:
sin
L
MAIN INIT
!Q
