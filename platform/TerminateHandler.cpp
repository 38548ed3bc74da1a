#include "TerminateHandler.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace Platform
{
namespace
{
[[noreturn]] void OnTerminate()
{
    // Console lines printed before the failure must not be lost with the buffers.
    std::fflush(stdout);
    const std::exception_ptr pending = std::current_exception();
    if (pending)
    {
        try
        {
            std::rethrow_exception(pending);
        }
        catch (const std::exception& e)
        {
            std::fprintf(stderr, "An exception has occurred: %s\n", e.what());
        }
        catch (...)
        {
            std::fprintf(stderr, "An exception of unknown type has occurred\n");
        }
    }
    else
    {
        std::fprintf(stderr, "Terminated without a pending exception\n");
    }
    std::fflush(stderr);
    // No destructors: the state that threw cannot be trusted to tear down.
    std::_Exit(EXIT_FAILURE);
}
} // namespace

void InstallTerminateHandler()
{
    std::set_terminate(OnTerminate);
}

} // namespace Platform
