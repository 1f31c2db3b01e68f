// picture.cpp — "Export Picture...": SVG, PDF and PNG files of the drawing.
//
// The picture is the clipboard's recording, made with the screen's
// painters, and rendered by the platform into the file's format; the box is
// the EPS document's (labels, fill-bond outlines and the margin round each
// structure), so every output of the drawing is cropped alike.
#include "postscript/postscript.h"

#include "base/base.h"
#include "files/dialogs.h"
#include "files/ftr.h"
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

int PictureKindOf(const char* name)
{
    int dot = ExtensionDot(name);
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
// many as keep the image within MaxPngPixels and MaxPngSide (said then),
// so that a large drawing still gives a picture rather than a gigabyte.
static int PngDpi(int wanted, int width, int height)
{
    constexpr double MaxPngPixels = 64e6, MaxPngSide = 32767;
    double scale = wanted / 72.0;
    double fit = std::min({1.0, std::sqrt(MaxPngPixels / (double(width) * height)) / scale,
                           MaxPngSide / (std::max(width, height) * scale)});
    if (fit >= 1.0) return wanted;
    int dpi = std::max(1, int(wanted * fit));
    char text[120];
    std::snprintf(text, sizeof text, "The picture is too large for %d dots per inch: it is written at %d.",
                  wanted, dpi);
    ShowMessage(text, "WritePicture()");
    return dpi;
}

int WritePicture(const char* name, PictureKind kind, const PictureSettings& s)
{
    int x0, y0, x1, y1;
    if (CountStrucs()) EpsScreenExtent(&x0, &y0, &x1, &y1);
    if (!CountStrucs() || (x0 == 0 && y0 == 0 && x1 == 0 && y1 == 0)) {
        ShowNoStruc();
        return 0;
    }
    int mx = nint(s.margin * double(X2Y)), my = s.margin;
    x0 -= mx;
    x1 += mx;
    y0 -= my;
    y1 += my;
    int width = std::max(1, nint((x1 - x0) / double(X2Y))), height = std::max(1, y1 - y0);

    int dpi = kind == PicturePng ? PngDpi(s.dpi, width, height) : s.dpi;
    HDC wdc = GetDC(hWndMain);
    HMETAFILE mf = RecordPicture(wdc, x0, y0, x1, y1);
    ReleaseDC(hWndMain, wdc);
    std::vector<BYTE> bytes = MetaFileToPicture(mf, width, height, kind, dpi, s.transparent);
    DeleteMetaFile(mf);
    if (bytes.empty()) return CantOpen(name);

    HFILE f = CreateSafeFile(name, FALSE);
    if (f == HFILE_ERROR) return CantOpen(name);
    if (_lwrite(f, bytes.data(), UINT(bytes.size())) != bytes.size() || !CommitSafeFile(f)) {
        DiscardSafeFile(f);
        return CantOpen(name);
    }
    return 1;
}

// ---------------------------------------------------------------- the dialog

enum { NameEdit = 10, SvgRadio = 20, PdfRadio = 21, PngRadio = 22, DpiEdit = 30, TransparentCheck = 31 };

static char PictureName[FileNameSize];   // the dialog's answer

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
    int dot = ExtensionDot(name);
    if (dot >= 0 && PictureKindOf(name) >= 0) name[dot] = 0;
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
            EndDialog(dlg, 1);
            return TRUE;
        }
        case IDCANCEL: EndDialog(dlg, 2); return TRUE;
        }
        break;
    }
    return FALSE;
}

int ExportPicture()
{
    if (!CountStrucs()) {
        ShowNoStruc();
        return 0;
    }
    if (RunDialog(PICTUREPROC, 410) != 1) return 0;
    if (!ConfirmOverwrite(PictureName)) return 0;
    return WritePicture(PictureName, PictureChosen);
}
