// Cost of the message path every event of the program takes: post, take
// from the queue, dispatch to the window procedure.
#include "platform/frontend.h"

#include "targets.h"

#include <benchmark/benchmark.h>

using namespace win;

static LRESULT Count(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER) benchmark::DoNotOptimize(w);
    return m == WM_USER ? 0 : DefWindowProc(h, m, w, l);
}

static void BM_PostAndDispatch(benchmark::State& state) {
    Startup(0, nullptr, FrontEnd::Headless);
    WNDCLASS wc{0, Count, GetInstance(), nullptr, nullptr, nullptr, nullptr, "Bench"};
    RegisterClass(&wc);
    HWND w = CreateWindow("Bench", "b", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                          GetInstance(), nullptr);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);   // the first paint
    for (auto _ : state) {
        PostMessage(w, WM_USER, 1, 2);
        PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);
        DispatchMessage(&m);
    }
    Shutdown();
}
BENCHMARK(BM_PostAndDispatch);

// The same with the window's mouse path: pointer, capture and class checks.
static void BM_MouseMove(benchmark::State& state) {
    Startup(0, nullptr, FrontEnd::Headless);
    WNDCLASS wc{0, Count, GetInstance(), nullptr, nullptr, nullptr, nullptr, "Bench"};
    RegisterClass(&wc);
    HWND w = CreateWindow("Bench", "b", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                          GetInstance(), nullptr);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    int x = 0;
    for (auto _ : state) {
        PostMouse(w, WM_MOUSEMOVE, x++ & 63, 5, 0);
        PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    Shutdown();
}
BENCHMARK(BM_MouseMove);

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, {{"BM_PostAndDispatch", 2, "us"}, {"BM_MouseMove", 2, "us"}});
}
