!LOG depth 2
!INCLUDE inc3.cmd
!LOG back in depth 2
