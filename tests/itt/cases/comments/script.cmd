# a heading that is printed
   ; a comment
= an earlier output line

	  
!LOG logged text
!log
   !LOG indented
!RESET
!Q
!LOG never reached
