CPL MAIN INIT
WriteInt8 -5 CPL_HEX_NUM CPL_NOSEP
ReadAsciiFromOutQ
WriteUInt8 165 CPL_BIN_NUM CPL_NOSEP
ReadAsciiFromOutQ
WriteBlockHeader CPL_BLK_COMPL 10 3 CPL_NOSEP
WriteBlockDataHex CPL_BLK_COMPL "01 02 03"
ReadHexFromOutQ
WriteAsciiToInQ "#H0A," CPL_NOSEP
ReadUInt8
ReadSeparator
WriteAsciiToInQ "#H0A," CPL_NOSEP
ReadInt8
ReadSeparator
ClearInputQueue
!Q
