// Text from outside (a file name, a script's word) made safe to print in a message.
#pragma once

#include <string>
#include <string_view>

namespace mm {

// Control characters echoed to a terminal would be obeyed by it, so they are shown as \xNN; past
// 200 characters the text is cut, with "...".
std::string Printable(std::string_view text);

}  // namespace mm
