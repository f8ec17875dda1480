// Defaults of the sanitizers for every program of the sanitizer build. The
// runtime calls these functions, when the program defines them, before it
// reads the environment.

#include "suppressions.h"

#define TESSALY_SANITIZER_HOOK extern "C" __attribute__((visibility("default"), used)) const char *

// Leaks are reported at exit; initialisation order across files is checked.
TESSALY_SANITIZER_HOOK __asan_default_options()
{
    return "detect_leaks=1:check_initialization_order=1:strict_init_order=1";
}

// A suppressed leak is not worth a line in every test's output.
TESSALY_SANITIZER_HOOK __lsan_default_options()
{
    return "print_suppressions=0";
}

TESSALY_SANITIZER_HOOK __lsan_default_suppressions()
{
    return kLeakSuppressions;
}

// A report names where it happened; the first one ends the program.
TESSALY_SANITIZER_HOOK __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
