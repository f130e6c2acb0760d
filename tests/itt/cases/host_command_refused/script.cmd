!DOS echo should not run > dos.txt
!INCLUDE dos.txt
!Q
