// Click to new frame in the real game: clicks points of a part of the screen through
// the X server's test extension, as a player's mouse would, and times each click's
// release until the pixels around the click change. Before each click it waits for
// that part to stay still, so a label still rising from the last click is not taken
// for the answer. Run by tools/click_probe.sh, which starts the game and a match.
//   click_probe LEFT TOP WIDTH HEIGHT [CLICKS]
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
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
    const size_t at = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: click_probe LEFT TOP WIDTH HEIGHT [CLICKS]\n");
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
