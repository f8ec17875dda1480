#pragma once

// A file size limit of the process stands in for a full disk: writes past it
// fail, with SIGXFSZ ignored, as a program that does not die of it sees them.
// Both are put back when the limit goes out of scope.

#include <QtGlobal>

#include <csignal>
#include <sys/resource.h>

namespace tessaly::testing {

class FileSizeLimit {
public:
    // bytes < 0: no limit, SIGXFSZ still ignored.
    explicit FileSizeLimit(qint64 bytes)
    {
        m_ignored = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        if (bytes >= 0) {
            const rlimit cap{rlim_t(bytes), m_old.rlim_max};
            m_set = setrlimit(RLIMIT_FSIZE, &cap) == 0;
        } else {
            m_set = true;
        }
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_ignored);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool isSet() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_ignored)(int) = SIG_DFL;
    bool m_set = false;
};

} // namespace tessaly::testing
