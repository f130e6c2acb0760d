!INCLUDE ../outside.cmd
!INCLUDE /etc/hostname
!INCLUDE sub/../../x.cmd
!INCLUDE
!INCLUDE c:\sub\inside.cmd
!INCLUDE sub\inside.cmd
!Q
