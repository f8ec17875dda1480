// Start-up time: from starting a program to its main window being mapped on
// the X server, for Tessaly and for an empty Qt window of the same size,
// alternating, so both see the same machine. Runs on the display in DISPLAY.
// Usage: startup_bench RUNS PROGRAM TITLE [PROGRAM TITLE ...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string titleOf(Display *display, Window window)
{
    char *name = nullptr;
    std::string title;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// Milliseconds until a window titled `title` is mapped, or -1.
double timeToMap(Display *display, const char *program, const std::string &title)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execl(program, program, static_cast<char *>(nullptr));
        _exit(127);
    }
    double result = -1;
    const int fd = ConnectionNumber(display);
    while (result < 0) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && titleOf(display, event.xmap.window) == title) {
                result = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                break;
            }
        }
        if (result >= 0)
            break;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30))
            break;
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        timeval tv{0, 20000};
        select(fd + 1, &fds, nullptr, nullptr, &tv);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return result;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4 || (argc - 2) % 2 != 0) {
        std::fprintf(stderr, "usage: startup_bench RUNS PROGRAM TITLE [PROGRAM TITLE ...]\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "startup_bench: no display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    const int programs = (argc - 2) / 2;
    std::vector<std::vector<double>> times(programs);
    for (int run = 0; run < runs; ++run)
        for (int p = 0; p < programs; ++p) {
            const double ms = timeToMap(display, argv[2 + 2 * p], argv[3 + 2 * p]);
            if (ms >= 0)
                times[p].push_back(ms);
        }
    for (int p = 0; p < programs; ++p)
        std::printf("%-40s median %7.1f ms over %zu runs\n", argv[3 + 2 * p], median(times[p]), times[p].size());
    if (programs >= 2 && median(times[1]) > 0)
        std::printf("ratio %.2f\n", median(times[0]) / median(times[1]));
    XCloseDisplay(display);
    return 0;
}
