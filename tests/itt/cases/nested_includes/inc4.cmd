!LOG depth 4
!INCLUDE inc5.cmd
!LOG back in depth 4
