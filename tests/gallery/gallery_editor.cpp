// gallery_editor.cpp — booting the editor beside the gallery sheets, the
// user's ways of opening and saving them, and reading back the window.
#include "gallery_editor.h"

#include <cctype>
#include <filesystem>

using namespace win;
namespace fs = std::filesystem;

namespace gallery {

std::string SheetFile(int n) {
    return std::string(KORV_SOURCE_DIR "/tests/fixtures/gallery/") + GallerySheetNames[n] + ".NFT";
}

// Tests work on copies in the harness directory, so saving there leaves the committed sheets
// alone. copy_file throws if a sheet is missing or its target already exists.
void Editor::SetUp() {
    h = std::make_unique<harness::Harness>(shelltest::Booting());
    ASSERT_TRUE(h->Booted());
    for (int n = 0; n < GallerySheetCount; n++)
        fs::copy_file(SheetFile(n), h->Path(std::string(GallerySheetNames[n]) + ".NFT"));
}

void Editor::TearDown() {
    SetGdiRecording(false);
    h.reset();
}

// The dialog's answer is set up before the key that opens it, and the other dialog helpers keep
// this order.
void Editor::OpenTyped(const std::string& name) {
    h->ExpectDialog(120).SetText(3, name).Press(1);
    h->Key(VK_F2);
}

void Editor::OpenPicked(const std::string& fileName) {
    h->ExpectDialog(110).Select(3, fileName).Press(1);
    h->Key(VK_F3);
}

void Editor::SaveAs(const std::string& name) {
    h->ExpectDialog(140).SetText(12, name).Press(1);
    h->Key(VK_F4);
}

void Editor::StartFresh() {
    h->ExpectDialog(130).Press(1);
    h->Key(VK_F1);
}

void Editor::View(int command) {
    h->Command(hWndMain, UINT(command));
    h->Pump();
}

// The view mapping must be on the DC before the conversion, which works through it.
POINT Editor::Client(int x, int y) {
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    POINT p = h->LogicalToClient(dc, x, y);
    ReleaseDC(hWndMain, dc);
    return p;
}

COLORREF Editor::At(int x, int y) {
    POINT p = Client(x, y);
    return h->Pixel(hWndMain, p.x, p.y);
}

// Both ends count, so y - 5 to y + 5 samples 11 positions. Steps are drawing units, which match
// pixels only at a one-to-one mapping.
int Editor::BlackRun(int x, int y0, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; y++) n += At(x, y) == Black;
    return n;
}

std::vector<std::string> Editor::Repaint() {
    SetGdiRecording(true);
    InvalidateRect(hWndMain, nullptr, TRUE);
    // InvalidateRect only marks the window; the painting to record happens while messages are
    // pumped.
    h->Pump();
    std::vector<std::string> log = GdiLog();
    SetGdiRecording(false);
    return log;
}

// Index 0 is the list head; an index past the end gives null.
Atom* Editor::AtomAt(Struc* s, int i) {
    Atom* a = s->alist;
    while (i-- > 0 && a) a = a->alink;
    return a;
}

Bond* Editor::BondAt(Struc* s, int i) {
    Bond* b = s->blist;
    while (i-- > 0 && b) b = b->blink;
    return b;
}

// For example, CH\2\$^ gives CH2^, because $ keeps the next character even if it is markup. A
// trailing $ or % adds nothing.
std::string Visible(const std::string& label) {
    std::string out;
    for (std::size_t i = 0; i < label.size(); i++) {
        char c = label[i];
        if (c == '^' || c == '\\') continue;
        if (c == '$' || c == '%') {
            if (++i < label.size()) out += label[i];
            continue;
        }
        out += c;
    }
    return out;
}

int Count(const std::vector<std::string>& log, const std::string& prefix) {
    int n = 0;
    // Searching backwards from position 0 can match only at the start of the line.
    for (const std::string& l : log) n += l.rfind(prefix, 0) == 0;
    return n;
}

// Returns an index into log, or -1; pass the last hit plus one to continue.
int Find(const std::vector<std::string>& log, const std::string& prefix, int from) {
    for (int i = from; i < int(log.size()); i++)
        if (log[std::size_t(i)].rfind(prefix, 0) == 0) return i;
    return -1;
}

}  // namespace gallery
