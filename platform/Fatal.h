// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

namespace platform {

// Every file error that ends the program goes through here: the handler shows it and
// ends the process in order; it does not return.
using FatalHandler = std::function<void(const std::string& message)>;
void setFatalHandler(FatalHandler handler);
[[noreturn]] void fatalFileError(const std::string& message);

}  // namespace platform
