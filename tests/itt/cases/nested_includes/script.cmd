!LOG depth 1
!INCLUDE inc2.cmd
!LOG back in depth 1
!Q
