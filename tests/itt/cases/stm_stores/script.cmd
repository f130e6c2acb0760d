# Stores: the devices, the store searches and the refused names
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
STM
MAIN INIT
MAIN STARTUP
rd
qsp TEST.STO
qfd
qnd
qnd
qnd
qnd
qfd
qdp
cs NEW.STO
qsp TEST.STO
qsp MISSING.STO
qas *.*
qas *.STO
qfs O*
qns
qfs T*
os TEST.STO
rd
rd
qs
ss
qs
wd
cls
cls
cs ..
cs ABCDEFGHIJKL
cs A.B.C
qas ../*
qfs a\b
sta TEST.STO
cps TEST.STO OTHER.TXT
!Q
