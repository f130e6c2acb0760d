// setup_text.h - a sequence of setup steps as text a person can read,
// edit and replay (setup_space_test --replay=FILE). One step a line, its
// keys and sweep on the lines after it; '#' starts a comment:
//
//   ps 25:06                      a PS of node 25 with the byte 06
//   ps 21:19.05.0000000000000000.0000000000000000
//                                 node 21's fields in hex, '.' between
//                                 fields (only for the eye)
//   pd "SPACE.001" 6 N 25:06 ...  a PD into the pool: name, the header's
//                                 measurement type, the lock flag, nodes
//   pd "" 6 N 25:06 ...           a PD made live (the empty name)
//   keys MKR F3 LEFT LEFT ENTER   keys after the step's answer
//   sweep 800                     then the sweep's time, in ms
//
// The writer adds a comment per node with its fields decoded.
#pragma once

#include <optional>
#include <string>

#include "setup_space.h"

namespace setup_space {

std::string SequenceText(const Sequence& sequence);
// The sequence of `text`; nothing, and the reason in `error`, for a line
// it cannot read.
std::optional<Sequence> ReadSequenceText(const std::string& text, std::string& error);

}  // namespace setup_space
