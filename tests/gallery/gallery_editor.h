// gallery_editor.h — the whole editor on the headless front end with the
// gallery sheets in its working directory, opened the way a user opens
// them (F2 and "READ FILE", F3 and the directory browser), and what the
// window then shows: pixels at drawing positions, the GDI calls of a repaint.
#pragma once

#include "sheets.h"
#include "shell/shell_fixture.h"

#include "platform/gdi/gdi_record.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gallery {

// The committed sheet n (0-based) of tests/fixtures/gallery.
std::string SheetFile(int n);

class Editor : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // F2, the name typed in "READ FILE" (dialog 120), OK.
    void OpenTyped(const std::string& name);
    // F3, the file picked in the browser (dialog 110), OK.
    void OpenPicked(const std::string& fileName);
    // F4, the name typed in "SAVE FILE" (dialog 140), OK.
    void SaveAs(const std::string& name);
    // F1 and "Yes" in the Start Fresh dialog.
    void StartFresh();
    void View(int command);                  // 12 normal, 13 full page

    // Client position of a drawing position, through the view mapping.
    win::POINT Client(int x, int y);
    win::COLORREF At(int x, int y);          // the window pixel at a drawing position
    // Black pixels in the column x from y0 to y1 (drawing positions).
    int BlackRun(int x, int y0, int y1);
    // The GDI calls of one full repaint of the main window.
    std::vector<std::string> Repaint();

    static Struc* Slot(int i) { return &StrucTab[i]; }
    static Atom* AtomAt(Struc* s, int i);
    static Bond* BondAt(Struc* s, int i);
    static int X(Struc* s, int i) { return AtomScreenX(s, AtomAt(s, i)); }
    static int Y(Struc* s, int i) { return AtomScreenY(s, AtomAt(s, i)); }

    std::unique_ptr<harness::Harness> h;
};

// The characters a label shows, markup removed (digits kept; texts treat
// digits as plain characters, which removes nothing more).
std::string Visible(const std::string& label);
// Lines of log starting with prefix.
int Count(const std::vector<std::string>& log, const std::string& prefix);
int Find(const std::vector<std::string>& log, const std::string& prefix, int from = 0);

constexpr win::COLORREF Black = win::RGB(0, 0, 0);
constexpr win::COLORREF White = win::RGB(255, 255, 255);
constexpr win::COLORREF Gray = win::RGB(128, 128, 128);
constexpr win::COLORREF Red = win::RGB(255, 0, 0);

}  // namespace gallery
