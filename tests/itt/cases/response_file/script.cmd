!LOG from the response file
SIN MAIN INIT
!Q
