!LOG depth 3
!INCLUDE inc4.cmd
!LOG back in depth 3
