#pragma once
// Counts every allocation of a test binary that links CountingAllocator.cpp, which replaces the
// global operator new. Tests read the count around the code that must not allocate.

namespace CountingAllocator
{
// Allocations through operator new since the program started. The address checker brings its
// own operator new, so a sanitizer build replaces nothing, counts nothing and the tests that
// count skip themselves.
long Count();
}
