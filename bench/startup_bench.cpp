// Start-up time: from starting a program to its main window being painted
// on the X server (the first damage to the window after it was mapped), for
// Tessaly and for an empty Qt window of the same size, in interleaved pairs
// (their order swapped every pair), so both see the same machine. Runs on
// the display in DISPLAY, under whatever window manager runs there.
//
// Usage: startup_bench RUNS PROGRAM TITLE[|OTHER TITLE...] [PROGRAM TITLE...]
// The first title of a program names the window whose paint ends its run;
// the others (the splash) are timed as well: mapped, painted, how long
// after its map the paint came, and whether it was painted before the first
// title's window was even created.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include "xevents.h"
#include "xtitle.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::vector<std::string> split(const std::string &titles)
{
    std::vector<std::string> out;
    std::string::size_type from = 0;
    for (;;) {
        const auto bar = titles.find('|', from);
        out.push_back(titles.substr(from, bar - from));
        if (bar == std::string::npos)
            return out;
        from = bar + 1;
    }
}

struct Times {
    double created = -1;
    double mapped = -1;
    double painted = -1;
};

// What one window did since the program started.
struct Watched {
    Damage damage = 0;
    double created = -1;
    double mapped = -1;
    double painted = -1;
};

int damageEventBase = 0;

// Starts program and times each titled window's map and first paint; done
// when the first title's window has been painted (or after 30 s).
std::vector<Times> timeOneStart(Display *display, const char *program, const std::vector<std::string> &titles)
{
    // Events of an earlier run are of no interest now.
    XSync(display, True);
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execl(program, program, static_cast<char *>(nullptr));
        _exit(127);
    }
    std::map<Window, Watched> windows;
    std::vector<Times> result(titles.size());
    const auto titleIndex = [&](Window w) -> int {
        const std::string title = titleOf(display, w);
        for (size_t i = 0; i < titles.size(); ++i)
            if (titles[i] == title)
                return static_cast<int>(i);
        return -1;
    };
    const auto until = start + std::chrono::seconds(30);
    XEvent event;
    while (result[0].painted < 0 && nextEvent(display, event, until)) {
        const double now = msSince(start);
        if (event.type == CreateNotify && event.xcreatewindow.parent == DefaultRootWindow(display)) {
            // Watched from its creation: it is mapped and painted only
            // after a round trip to the window manager and an expose.
            const Window w = event.xcreatewindow.window;
            XSelectInput(display, w, StructureNotifyMask);
            windows[w].damage = XDamageCreate(display, w, XDamageReportNonEmpty);
            windows[w].created = now;
        } else if (event.type == MapNotify && windows.count(event.xmap.window)) {
            Watched &w = windows[event.xmap.window];
            if (w.mapped < 0)
                w.mapped = now;
        } else if (event.type == damageEventBase + XDamageNotify) {
            const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
            auto found = windows.find(damage.drawable);
            if (found == windows.end() || found->second.mapped < 0 || found->second.painted >= 0)
                continue;
            found->second.painted = now;
            const int i = titleIndex(damage.drawable);
            if (i >= 0 && result[i].painted < 0)
                result[i] = {found->second.created, found->second.mapped, now};
        }
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    for (auto &[w, watched] : windows)
        XDamageDestroy(display, watched.damage);
    XSync(display, True);
    return result;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double minimum(const std::vector<double> &v) { return v.empty() ? -1 : *std::min_element(v.begin(), v.end()); }
double maximum(const std::vector<double> &v) { return v.empty() ? -1 : *std::max_element(v.begin(), v.end()); }

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4 || (argc - 2) % 2 != 0) {
        std::fprintf(stderr, "usage: startup_bench RUNS PROGRAM TITLE[|OTHER TITLE...] [PROGRAM TITLE ...]\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "startup_bench: no display\n");
        return 1;
    }
    int damageErrorBase = 0;
    if (!XDamageQueryExtension(display, &damageEventBase, &damageErrorBase)) {
        std::fprintf(stderr, "startup_bench: the X server has no DAMAGE extension\n");
        return 1;
    }
    watchTopLevels(display);
    const int programs = (argc - 2) / 2;
    std::vector<std::vector<std::string>> titles;
    for (int p = 0; p < programs; ++p)
        titles.push_back(split(argv[3 + 2 * p]));
    // times[program][title]: the maps and paints of every run.
    std::vector<std::vector<std::vector<Times>>> times(programs);
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        std::vector<std::vector<Times>> thisRun(programs);
        for (int k = 0; k < programs; ++k) {
            // Every other run the other way round, so neither always goes first.
            const int p = run % 2 ? programs - 1 - k : k;
            thisRun[p] = timeOneStart(display, argv[2 + 2 * p], titles[p]);
        }
        for (int p = 0; p < programs; ++p)
            times[p].push_back(thisRun[p]);
        if (programs >= 2 && thisRun[0][0].painted > 0 && thisRun[1][0].painted > 0)
            ratios.push_back(thisRun[0][0].painted / thisRun[1][0].painted);
    }
    for (int p = 0; p < programs; ++p)
        for (size_t t = 0; t < titles[p].size(); ++t) {
            std::vector<double> mapped, painted, delay;
            for (const auto &run : times[p]) {
                if (run[t].mapped >= 0)
                    mapped.push_back(run[t].mapped);
                if (run[t].painted >= 0) {
                    painted.push_back(run[t].painted);
                    delay.push_back(run[t].painted - run[t].mapped);
                }
            }
            std::printf("%-24s mapped median %6.1f ms  painted median %6.1f min %6.1f ms"
                        "  (paint after map: median %5.1f max %5.1f ms)  %zu runs\n",
                        titles[p][t].c_str(), median(mapped), median(painted), minimum(painted), median(delay),
                        maximum(delay), painted.size());
        }
    // The splash (a program's second title) is to be on the screen before
    // the main window's X window is even made: it is painted before the rest
    // of start-up runs.
    for (int p = 0; p < programs; ++p)
        for (size_t t = 1; t < titles[p].size(); ++t) {
            int first = 0;
            for (const auto &run : times[p])
                first += run[t].painted >= 0 && run[0].created >= 0 && run[t].painted < run[0].created;
            std::printf("%s painted before %s was created in %d of %zu runs\n", titles[p][t].c_str(),
                        titles[p][0].c_str(), first, times[p].size());
        }
    if (!ratios.empty())
        std::printf("paint ratio %s / %s over %zu pairs: median %.2f min %.2f (goal at most 1.50)\n",
                    titles[0][0].c_str(), titles[1][0].c_str(), ratios.size(), median(ratios), minimum(ratios));
    XCloseDisplay(display);
    return 0;
}
