#include "PhysicsException.h"

#include <cstdarg>
#include <cstdio>

namespace Physics {

PhysicsException::PhysicsException(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // vsnprintf truncates to the buffer and always terminates it.
    int written = std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (written < 0) message[0] = '\0';
}

}  // namespace Physics
