#pragma once

#include <exception>

namespace Physics {

// The engine's and the mesh-body code's exception: a printf-formatted message of at most
// 1023 characters plus terminator, held inline so copying never allocates.
class PhysicsException : public std::exception {
public:
    static constexpr int kMessageSize = 1024;

    explicit PhysicsException(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

    const char* what() const noexcept override { return message; }

    char message[kMessageSize];
};

}  // namespace Physics

// The type is used unqualified throughout the mesh-body and demo code.
using Physics::PhysicsException;
