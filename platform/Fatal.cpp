// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Fatal.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
// Keeps one process-wide handler that sees a fatal file error first; if none is set or it returns,
// stderr gets the message and the process exits.
FatalHandler& handler() {
    static FatalHandler h;
    return h;
}
}  // namespace

void setFatalHandler(FatalHandler h) {
    handler() = std::move(h);
}

void fatalFileError(const std::string& message) {
    if (handler()) handler()(message);
    std::fprintf(stderr, "quorvale: %s\n", message.c_str());
    std::exit(EXIT_FAILURE);
}

}  // namespace platform
