// ios_kbd_pipe.h - whether "KBDPIPE" holds unread bytes, for the key ring's
// reader, which holds a key event back until its message can be written.
#pragma once

// True when every byte of "KBDPIPE" is free (the key processing has read
// everything written so far); false while bytes are unread or before the
// pipe exists.
bool IOS_IsKeyboardPipeEmpty();
