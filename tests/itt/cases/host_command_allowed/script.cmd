!DOS echo "!LOG written by the host command" > found.cmd
!INCLUDE found.cmd
!Q
