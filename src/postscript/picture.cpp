// picture.cpp — "Export Picture...": SVG, PDF and PNG files of the drawing,
// and "To ClipBoard", the same picture on the clipboard.
//
// The picture is recorded with the screen's painters and rendered by the
// platform into the file's format (or the clipboard's SVG and PNG); the box
// is the EPS document's (labels, fill-bond outlines and the margin round each
// structure), so every output of the drawing is cropped alike, one unit a
// point.
#include "postscript/postscript.h"

#include "base/base.h"
#include "files/dialogs.h"
#include "render/output.h"
#include "store/store.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace win;

static const char* const PictureExt[] = {".svg", ".pdf", ".png"};

// The dot of a name's last extension: a picture's name may hold several
// dots ("fig.v2.png"), and its type is the last one.
static int LastExtensionDot(const char* name)
{
    int dot = -1;
    for (int i = 0; name[i]; ++i) {
        if (name[i] == '\\' || name[i] == '/' || name[i] == ':') dot = -1;
        else if (name[i] == '.') dot = i;
    }
    return dot;
}

int PictureKindOf(const char* name)
{
    int dot = LastExtensionDot(name);
    if (dot < 0) return -1;
    for (int k = PictureSvg; k <= PicturePng; ++k) {
        const char* a = name + dot;
        const char* b = PictureExt[k];
        while (*a && *b && std::tolower(static_cast<unsigned char>(*a)) == *b) ++a, ++b;
        if (!*a && !*b) return k;
    }
    return -1;
}

static int CantOpen(const char* name)
{
    std::string text = std::string("Can't open \"") + name + "\"";
    ShowMessage(text.c_str(), "WritePicture()");
    return 0;
}

// The dots per inch a PNG of width x height points gets: wanted, or as
// many as keep the image within the platform's bounds (said then), so that
// a large drawing still gives a picture rather than a gigabyte.
static int PngDpi(int wanted, int width, int height)
{
    int dpi = PictureDpiWithin(width, height, wanted, MaxPicturePixels);
    if (dpi == wanted) return dpi;
    char text[120];
    std::snprintf(text, sizeof text, "The picture is too large for %d dots per inch: it is written at %d.",
                  wanted, dpi);
    ShowMessage(text, "WritePicture()");
    return dpi;
}

namespace {

// The box a picture shows, in drawing units, and its size in points.
struct PictureBox {
    int x0, y0, x1, y1;
    int width, height;
};

// The EPS document's box widened by the margin on every side; false when
// nothing is drawn.
bool BoxOfPicture(int margin, PictureBox* b)
{
    if (!CountStrucs()) return false;
    EpsScreenExtent(&b->x0, &b->y0, &b->x1, &b->y1);
    if (b->x0 == 0 && b->y0 == 0 && b->x1 == 0 && b->y1 == 0) return false;
    int mx = nint(margin * double(X2Y)), my = margin;
    b->x0 -= mx;
    b->x1 += mx;
    b->y0 -= my;
    b->y1 += my;
    b->width = std::max(1, nint((b->x1 - b->x0) / double(X2Y)));
    b->height = std::max(1, b->y1 - b->y0);
    return true;
}

HMETAFILE Record(const PictureBox& b)
{
    HDC wdc = GetDC(hWndMain);
    HMETAFILE mf = RecordPicture(wdc, b.x0, b.y0, b.x1, b.y1);
    ReleaseDC(hWndMain, wdc);
    return mf;
}

}  // namespace

int WritePicture(const char* name, PictureKind kind, const PictureSettings& s)
{
    PictureBox box;
    if (!BoxOfPicture(s.margin, &box)) {
        ShowNoStruc();
        return 0;
    }
    int dpi = kind == PicturePng ? PngDpi(s.dpi, box.width, box.height) : s.dpi;
    HMETAFILE mf = Record(box);
    std::vector<BYTE> bytes = MetaFileToPicture(mf, box.width, box.height, kind, dpi, s.transparent);
    DeleteMetaFile(mf);
    if (bytes.empty()) return CantOpen(name);

    // A name that cannot be opened is "Can't open"; one opened but not
    // written through (a full disk) says so, and the old file stays.
    HFILE probe = CreateSafeFile(name, FALSE);
    if (probe == HFILE_ERROR) return CantOpen(name);
    DiscardSafeFile(probe);
    if (ReplaceFile(name, bytes)) return 1;
    std::string text = std::string("Can't write \"") + name + "\".\nThe disk may be full; no file was changed.";
    ShowMessage(text.c_str(), "WritePicture()");
    return 0;
}

// ---------------------------------------------------------------- the clipboard

OutputStatus CopyToClipboard()
{
    if (!OpenClipboard(hWndMain)) {
        MessageBox(hWndMain, "ClibBoard busy!", "Oh Dear", MB_OK);
        return NotWritten(OutputStatus::Clipboard);
    }
    EmptyClipboard();
    // An empty drawing gives an empty picture.
    PictureBox box{};
    bool drawn = BoxOfPicture(PictureMargin, &box);
    if (!drawn) box.width = box.height = 0;
    HMETAFILE mf = Record(box);
    HGLOBAL block = GlobalAlloc(GHND, sizeof(METAFILEPICT));
    METAFILEPICT* pict = block ? static_cast<METAFILEPICT*>(GlobalLock(block)) : nullptr;
    if (pict) {
        // One unit a point, as Export Picture has it.
        pict->mm = MM_ANISOTROPIC;
        pict->xExt = nint(box.width * 2540.0 / 72);
        pict->yExt = nint(box.height * 2540.0 / 72);
        pict->hMF = mf;
        GlobalUnlock(block);
    }
    bool copied = pict && SetClipboardData(CF_METAFILEPICT, block);
    char note[96] = "";   // what the copy has to say beyond "copied"
    if (!copied) {
        // Nothing was handed over: the picture is ours to free.
        if (block) GlobalFree(block);
        DeleteMetaFile(mf);
    } else if (drawn) {
        int dpi = PictureDpiWithin(box.width, box.height, ClipboardPngDpi, MaxClipboardPixels);
        if (dpi < ClipboardPngDpi)
            std::snprintf(note, sizeof note, ", its PNG at %d dots per inch (too large for %d)", dpi,
                          ClipboardPngDpi);
    }
    CloseClipboard();
    return copied ? Wrote("", OutputStatus::Clipboard, note) : OutputStatus{};
}

// ---------------------------------------------------------------- the dialog

enum {
    NameEdit = 10, SvgRadio = 20, PdfRadio = 21, PngRadio = 22, DpiEdit = 30, TransparentCheck = 31,
    WholeRadio = 40, SelectionRadio = 41,
};

static char PictureName[FileNameSize];   // the dialog's answer
static Struc* Selected[2];               // the structures selected when the dialog opened
static bool OfSelection;                 // the dialog's answer: only those

// The drawing's own name with the type's extension; KORV for an untitled one.
static void DefaultPictureName(PictureKind kind)
{
    std::string name = !FileName[0] || std::strchr(FileName, '*') ? "KORV" : FileName;
    int dot = ExtensionDot(name.c_str());
    if (dot >= 0) name.resize(size_t(dot));
    std::snprintf(PictureName, sizeof PictureName, "%.*s%s", int(sizeof PictureName) - 5, name.c_str(),
                  PictureExt[kind]);
}

// The name with the extension of the chosen type in place of any other.
static void GiveExtension(char* name, int size, PictureKind kind)
{
    if (PictureKindOf(name) == kind) return;
    if (PictureKindOf(name) >= 0) name[LastExtensionDot(name)] = 0;
    size_t len = std::strlen(name);
    if (len + 4 < size_t(size)) std::strcat(name, PictureExt[kind]);
}

BOOL PICTUREPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    char text[FileNameSize];
    switch (msg) {
    case WM_INITDIALOG:
        DefaultPictureName(PictureChosen);
        SetDlgItemText(dlg, NameEdit, PictureName);
        CheckRadioButton(dlg, SvgRadio, PngRadio, SvgRadio + PictureChosen);
        std::snprintf(text, sizeof text, "%d", PictureDpi);
        SetDlgItemText(dlg, DpiEdit, text);
        CheckDlgButton(dlg, TransparentCheck, PictureTransparent);
        // "Selection" is there to choose only when structures are selected.
        CheckRadioButton(dlg, WholeRadio, SelectionRadio, WholeRadio);
        EnableWindow(GetDlgItem(dlg, SelectionRadio), Selected[0] || Selected[1]);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case SvgRadio:
        case PdfRadio:
        case PngRadio: {
            // The name follows the type.
            auto kind = PictureKind(LOWORD(wParam) - SvgRadio);
            GetDlgItemText(dlg, NameEdit, text, sizeof text);
            GiveExtension(text, sizeof text, kind);
            SetDlgItemText(dlg, NameEdit, text);
            CheckRadioButton(dlg, SvgRadio, PngRadio, LOWORD(wParam));
            return TRUE;
        }
        case IDOK: {
            // A name typed with a picture's extension says the type itself.
            GetDlgItemText(dlg, NameEdit, text, sizeof text);
            int typed = PictureKindOf(text);
            auto kind = typed >= 0                          ? PictureKind(typed)
                        : IsDlgButtonChecked(dlg, PdfRadio) ? PicturePdf
                        : IsDlgButtonChecked(dlg, PngRadio) ? PicturePng
                                                            : PictureSvg;
            GetDlgItemText(dlg, DpiEdit, text, sizeof text);
            char* end;
            long dpi = std::strtol(text, &end, 10);
            if (kind == PicturePng && (end == text || *end || dpi < 1 || dpi > MaxPictureDpi)) {
                std::snprintf(text, sizeof text, "Give the dots per inch as a whole number from 1 to %d.",
                              MaxPictureDpi);
                ShowMessage(text, "Export Picture");
                return TRUE;
            }
            GetDlgItemText(dlg, NameEdit, text, sizeof text);
            if (!text[0]) {
                DefaultPictureName(kind);
                std::strcpy(text, PictureName);
            }
            GiveExtension(text, sizeof text, kind);
            std::snprintf(PictureName, sizeof PictureName, "%s", text);
            PictureChosen = kind;
            if (kind == PicturePng) PictureDpi = int(dpi);
            PictureTransparent = BYTE(IsDlgButtonChecked(dlg, TransparentCheck) != 0);
            OfSelection = IsDlgButtonChecked(dlg, SelectionRadio) != 0;
            EndDialog(dlg, 1);
            return TRUE;
        }
        case IDCANCEL: EndDialog(dlg, 2); return TRUE;
        }
        break;
    }
    return FALSE;
}

OutputStatus ExportPicture(Struc* first, Struc* second)
{
    if (!CountStrucs()) {
        ShowNoStruc();
        return NotWritten();
    }
    Selected[0] = first && first->busy ? first : nullptr;
    Selected[1] = second && second->busy ? second : nullptr;
    OfSelection = false;
    if (RunDialog(PICTUREPROC, 410) != 1) return {};
    if (!ConfirmOverwrite(PictureName)) return Declined(PictureName);
    if (OfSelection) PictureOf(Selected[0], Selected[1]);
    int written = WritePicture(PictureName, PictureChosen);
    PictureOf(nullptr, nullptr);
    return WroteIf(written, PictureName);
}
