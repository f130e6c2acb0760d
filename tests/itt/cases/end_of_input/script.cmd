SIN MAIN INIT
!LOG no quit command follows
