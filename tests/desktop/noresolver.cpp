// Preloaded into the program by the desktop cases that open the real Update
// Center: every host name lookup answers "no such name" here, so that the
// maker's site the program reads its version page from is never asked for
// and nothing leaves the machine. Addresses written as numbers still pass.

#include <dlfcn.h>
#include <netdb.h>

extern "C" int getaddrinfo(const char *node, const char *service, const struct addrinfo *hints,
                           struct addrinfo **result)
{
    using Lookup = int (*)(const char *, const char *, const struct addrinfo *, struct addrinfo **);
    if (node && !(hints && (hints->ai_flags & AI_NUMERICHOST))) {
        struct addrinfo numeric = hints ? *hints : addrinfo{};
        numeric.ai_flags |= AI_NUMERICHOST;
        static const Lookup system = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
        if (!system)
            return EAI_FAIL;
        const int found = system(node, service, &numeric, result);
        return found == 0 ? 0 : EAI_NONAME;
    }
    static const Lookup system = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return system ? system(node, service, hints, result) : EAI_FAIL;
}
