IOS
MAIN INIT
MAIN STARTUP
Init
Close 3
Close 10
Open 0 FLASH missing.txt 0
Open 0 DISK missing.txt 0
Open 0 FLASH ../x.txt 0
Open 0 FLASH abcdefghijkl.txt 0
Open 0 FLASH a.b.c 0
Destroy FLASH a.txtx
Seek 2 0 SEEK_SET
!Q
