!LOG depth 5
!INCLUDE inc6.cmd
!LOG back in depth 5
