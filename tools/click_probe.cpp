// Click to new frame in the real game: clicks points of a part of the screen through
// the X server's test extension, as a player's mouse would, and times each click's
// release until the pixels around the click change. Before each click it waits for
// that part to stay still, so a label still rising from the last click is not taken
// for the answer. Run by tools/click_probe.sh, which starts the game and a match.
//   click_probe LEFT TOP WIDTH HEIGHT [CLICKS]
// With --resize it resizes a window by its corner, a few pixels at a time, each
// step as soon as the last one's frame is on the screen, and reports the frames a
// second that makes (a step's frame: the pixels across the window have changed).
//   click_probe --resize WINDOW STEPS
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using FakeButton = int (*)(Display*, unsigned int, Bool, unsigned long);
using FakeMotion = int (*)(Display*, int, int, int, unsigned long);

struct Area {
    int x, y, w, h;
};

std::vector<char> grab(Display* display, const Area& a)
{
    XImage* image
        = XGetImage(display, DefaultRootWindow(display), a.x, a.y, unsigned(a.w), unsigned(a.h), AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::vector<char> bytes(image->data, image->data + size_t(image->bytes_per_line) * size_t(a.h));
    XDestroyImage(image);
    return bytes;
}

// Waits until the area has not changed for `still` (at most `patience`).
bool waitStill(Display* display, const Area& area, std::chrono::milliseconds still, std::chrono::milliseconds patience)
{
    const auto start = Clock::now();
    std::vector<char> last = grab(display, area);
    auto since = Clock::now();
    while (Clock::now() - start < patience) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<char> now = grab(display, area);
        if (now != last) {
            last = std::move(now);
            since = Clock::now();
        } else if (Clock::now() - since >= still) {
            return true;
        }
    }
    return false;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(std::lround(p * double(values.size() - 1))));
    return values[at];
}

// Resizes `window` STEPS times by up to 32 pixels each way, in and out, so the
// game's factor changes at every step.
int resizeRate(Display* display, Window window, int steps)
{
    XWindowAttributes start{};
    if (!XGetWindowAttributes(display, window, &start)) {
        std::fprintf(stderr, "click_probe: no such window\n");
        return 1;
    }
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rootX, &rootY, &child);
    std::vector<double> frames;
    int missed = 0;
    for (int i = 1; i <= steps; ++i) {
        const int by = 8 * (i % 8 < 4 ? i % 4 + 1 : 4 - i % 4);
        const int w = start.width - by, h = start.height - by;
        // A line across the middle of the window and one down it.
        const Area across{rootX, rootY + h / 2, w, 1};
        const Area down{rootX + w / 2, rootY, 1, h};
        const std::vector<char> beforeAcross = grab(display, across), beforeDown = grab(display, down);
        XResizeWindow(display, window, unsigned(w), unsigned(h));
        XFlush(display);
        const auto asked = Clock::now();
        bool shown = false;
        while (Clock::now() - asked < std::chrono::milliseconds(2000)) {
            if (grab(display, across) != beforeAcross || grab(display, down) != beforeDown) {
                frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
                shown = true;
                break;
            }
        }
        missed += !shown;
        // The game draws its table afresh once the size has held: a player's
        // drag holds the size for no time, so the next step follows at once.
    }
    XResizeWindow(display, window, unsigned(start.width), unsigned(start.height));
    XFlush(display);
    if (frames.empty()) {
        std::fprintf(stderr, "click_probe: no resize step was drawn\n");
        return 1;
    }
    const double median = percentile(frames, 0.5), late = percentile(frames, 0.9);
    std::printf("resize steps drawn %zu (not drawn %d): median %.1f ms (%.0f frames a second), 90th percentile "
                "%.1f ms (%.0f frames a second)\n",
        frames.size(), missed, median, 1000 / median, late, 1000 / late);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--resize") == 0) {
        Display* display = XOpenDisplay(nullptr);
        if (!display) {
            std::fprintf(stderr, "click_probe: no X display\n");
            return 1;
        }
        const int result = resizeRate(display, Window(std::strtoul(argv[2], nullptr, 0)), std::atoi(argv[3]));
        XCloseDisplay(display);
        return result;
    }
    if (argc < 5) {
        std::fprintf(stderr, "usage: click_probe LEFT TOP WIDTH HEIGHT [CLICKS] | --resize WINDOW STEPS\n");
        return 2;
    }
    const Area field{std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4])};
    const int clicks = argc > 5 ? std::atoi(argv[5]) : 40;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "click_probe: no X display\n");
        return 1;
    }
    // The test extension's library is there wherever X is; its headers need not be.
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    auto fakeButton = xtst ? reinterpret_cast<FakeButton>(dlsym(xtst, "XTestFakeButtonEvent")) : nullptr;
    auto fakeMotion = xtst ? reinterpret_cast<FakeMotion>(dlsym(xtst, "XTestFakeMotionEvent")) : nullptr;
    if (!fakeButton || !fakeMotion) {
        std::fprintf(stderr, "click_probe: libXtst.so.6 is missing\n");
        return 1;
    }

    std::mt19937 random(17);
    std::vector<double> answers;
    int unanswered = 0;
    for (int i = 0; i < clicks; ++i) {
        const int x = field.x + int(random() % unsigned(field.w));
        const int y = field.y + int(random() % unsigned(field.h));
        Area watch{std::max(field.x, x - 120), std::max(field.y, y - 120), 240, 240};
        watch.w = std::min(watch.w, field.x + field.w - watch.x);
        watch.h = std::min(watch.h, field.y + field.h - watch.y);
        fakeMotion(display, -1, x, y, 0);
        XSync(display, False);
        waitStill(display, watch, std::chrono::milliseconds(150), std::chrono::milliseconds(3000));
        const std::vector<char> before = grab(display, watch);
        fakeButton(display, 1, True, 0);
        fakeButton(display, 1, False, 0);
        XFlush(display);
        const auto clicked = Clock::now();
        bool answered = false;
        while (Clock::now() - clicked < std::chrono::milliseconds(400)) {
            if (grab(display, watch) != before) {
                answers.push_back(std::chrono::duration<double, std::milli>(Clock::now() - clicked).count());
                answered = true;
                break;
            }
        }
        if (!answered)
            ++unanswered; // bare wood: nothing to answer
    }
    if (answers.empty()) {
        std::fprintf(stderr, "click_probe: no click was answered\n");
        return 1;
    }
    const auto late = std::count_if(answers.begin(), answers.end(), [](double ms) { return ms > 1000.0 / 60; });
    std::printf("clicks answered %zu (on bare wood %d): median %.1f ms, 90th percentile %.1f ms, over one frame %ld\n",
        answers.size(), unanswered, percentile(answers, 0.5), percentile(answers, 0.9), long(late));
    XCloseDisplay(display);
    return 0;
}
