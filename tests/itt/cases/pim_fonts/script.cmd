# Printing text in the three print fonts and the test picture through the
# PostScript driver, with the fonts loaded from FLASH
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
IDP MAIN INIT
:
PIM
loadfonts
crtdoc
prtstr 10 20 large "Large text"
prtstr 10 40 medium "Medium text"
prtstr 10 60 small "Small text"
prtstr 10 80 tiny "Tiny text"
picture 20 100
crtjob
setupjob postscript
startprt FALSE
destrjob
destrdoc
!Q
