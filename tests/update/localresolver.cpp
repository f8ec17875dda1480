// Keeps the update tests on this machine: a name under the reserved
// .invalid domain never resolves (RFC 6761), but the system's resolver would
// still ask the configured name server about it. Defined in the test
// program, this getaddrinfo is the one the HTTP client's host lookup calls
// (curl's resolver thread); it answers "no such name" for .invalid itself
// and hands every other name on.

#include <cstring>
#include <dlfcn.h>
#include <netdb.h>
#include <strings.h>

namespace {
bool underInvalid(const char *node)
{
    if (!node)
        return false;
    size_t n = std::strlen(node);
    if (n > 0 && node[n - 1] == '.')
        --n;
    static const char suffix[] = ".invalid";
    const size_t s = sizeof suffix - 1;
    if (n == s - 1 && strncasecmp(node, suffix + 1, n) == 0)
        return true;
    return n > s && strncasecmp(node + n - s, suffix, s) == 0;
}
} // namespace

extern "C" int getaddrinfo(const char *node, const char *service, const struct addrinfo *hints,
                           struct addrinfo **result)
{
    using Lookup = int (*)(const char *, const char *, const struct addrinfo *, struct addrinfo **);
    if (underInvalid(node))
        return EAI_NONAME;
    static const Lookup system = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return system ? system(node, service, hints, result) : EAI_FAIL;
}
