// store_fixture.h — a fresh store on the headless platform for the store and
// file tests, with a small builder for structures and the store's
// soundness check (also used by the editors' tests). Message boxes go
// through the harness: a test names every box it expects, any other box
// fails it.
#pragma once

#include "base/base.h"
#include "base/ids.h"
#include "harness/harness.h"
#include "store/check.h"
#include "store/store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// See StoreFault.
inline ::testing::AssertionResult StoreSound(bool collected = false) {
    std::string fault = StoreFault(collected);
    if (fault.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << fault;
}

// What the store and the files ask of the main window, which they reach
// only by messages: a plain window in its place counts them.
struct MainWindowLog {
    int reports = 0;   // the diagnostic report (command CmdReport)
    int paints = 0;    // structures to paint at once (WM_PAINTSTRUC)
};
inline MainWindowLog MainLog;
inline win::LRESULT StandInProc(win::HWND hwnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
    if (msg == win::WM_COMMAND && win::LOWORD(wParam) == CmdReport) ++MainLog.reports;
    if (msg == WM_PAINTSTRUC) ++MainLog.paints;
    return win::DefWindowProc(hwnd, msg, wParam, lParam);
}
inline std::string WindowText(win::HWND hwnd) {
    char text[300] = {};
    win::GetWindowText(hwnd, text, sizeof text);
    return text;
}
// Makes a stand-in the main window (hWndMain) with an empty log.
inline void StandInMainWindow() {
    win::WNDCLASS wc = {};
    if (!win::GetClassInfo(win::GetInstance(), "StandInMain", &wc)) {
        wc.lpfnWndProc = StandInProc;
        wc.hInstance = win::GetInstance();
        wc.lpszClassName = "StandInMain";
        win::RegisterClass(&wc);
    }
    hWndMain = win::CreateWindow("StandInMain", "", 0, 0, 0, 100, 100, nullptr, nullptr, win::GetInstance(), nullptr);
    MainLog = {};
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        h = std::make_unique<harness::Harness>();
        ASSERT_EQ(InitStore(), 1);
        X2Y = 1.0f;
        PowerUser = 0;
    }
    void TearDown() override {
        CloseStore();
        if (hWndMain) win::DestroyWindow(hWndMain);
        hWndMain = nullptr;
        h.reset();
    }

    struct AtomSpec {
        float x, y;
        win::BYTE type = PtPoint;
        std::string label = "";
    };
    struct BondSpec {
        int a0, a1;
        win::BYTE type = BondSingle;
        win::BYTE thick = Thick1;
        win::BYTE hide = 0;
        int ep0 = -1, ep1 = -1;
    };

    // A structure at (x0, y0) made of the given atoms and bonds, normalised
    // in place as an editor leaves it.
    Struc* Make(int x0, int y0, const std::vector<AtomSpec>& atoms, const std::vector<BondSpec>& bonds) {
        Struc* s = GetStruc(int(atoms.size()), int(bonds.size()));
        if (!s) return nullptr;
        s->x0 = std::int16_t(x0);
        s->y0 = std::int16_t(y0);
        std::vector<Atom*> list;
        Atom* a = s->alist;
        for (const AtomSpec& spec : atoms) {
            a->X = spec.x;
            a->Y = spec.y;
            a->PtType = spec.type;
            SetPayload(a, spec.label.c_str());
            list.push_back(a);
            a = a->alink;
        }
        Bond* b = s->blist;
        for (const BondSpec& spec : bonds) {
            b->a0 = list[size_t(spec.a0)];
            b->a1 = list[size_t(spec.a1)];
            b->ep0 = spec.ep0 >= 0 ? list[size_t(spec.ep0)] : nullptr;
            b->ep1 = spec.ep1 >= 0 ? list[size_t(spec.ep1)] : nullptr;
            SetStyle(b, StyleType, spec.type);
            SetStyle(b, StyleThick, spec.thick);
            SetStyle(b, StyleHide, spec.hide);
            b = b->blink;
        }
        return s;
    }

    static std::string Label(const Atom* a) {
        char text[PayloadBufSize] = {};
        GetPayload(a, text);
        return text;
    }

    std::unique_ptr<harness::Harness> h;
};
