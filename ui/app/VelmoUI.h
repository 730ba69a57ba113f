#pragma once

/// Runs Velmo in the mode that the command line asks for, and returns the process's exit code.
/// Called once per process; the calling thread becomes the GUI thread.
__attribute__((visibility("default"))) int VelmoUI_Run(int argc, wchar_t** argv);
