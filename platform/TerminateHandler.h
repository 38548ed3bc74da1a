#pragma once
// What happens to an exception that nothing caught.

namespace Platform
{

// Installs a process terminate handler that prints the pending exception's text on standard
// error, flushes both standard streams and exits with code 1.
void InstallTerminateHandler();

} // namespace Platform
