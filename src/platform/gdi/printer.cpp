// printer.cpp — printer device and information contexts, and the printing
// escapes.
//
// Drivers: "PDF" writes the pages into the file named by the port through
// QPdfWriter (Letter, 300 dpi, no margins: 2550 x 3300 dots); "CUPS" prints
// on the system printer named by the device through QPrinter. The output
// device is opened at STARTDOC, so a file that cannot be written fails
// there. NEWFRAME ends a page; the next page begins only when something is
// drawn on it, so ENDDOC after the last NEWFRAME leaves no blank page.
#include "platform/gdi/gdi_private.h"

#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>
#include <cstring>
#include <strings.h>

namespace win {

static constexpr int PdfDpi = 300;

static void SetPageCaps(HDC dc, int dpi, int widthDots, int heightDots, QSizeF mm) {
    dc->dpiX = dc->dpiY = dpi;
    dc->horzRes = widthDots;
    dc->vertRes = heightDots;
    dc->horzSizeMm = int(std::lround(mm.width()));
    dc->vertSizeMm = int(std::lround(mm.height()));
}

static HDC MakePrinter(const char* driver, const char* device, const char* port, DevKind kind) {
    if (!driver) return nullptr;
    std::string name = device ? device : "";
    if (strcasecmp(driver, "PDF") == 0) {
        HDC dc = NewDC(kind);
        dc->driver = "PDF";
        dc->device = name;
        dc->port = port ? port : "";
        QSizeF mm = QPageSize(QPageSize::Letter).size(QPageSize::Millimeter);
        SetPageCaps(dc, PdfDpi, 2550, 3300, mm);
        return dc;
    }
    if (strcasecmp(driver, "CUPS") == 0) {
        QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromLocal8Bit(name.c_str()));
        if (info.isNull()) return nullptr;
        auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        printer->setFullPage(true);
        HDC dc = NewDC(kind);
        dc->driver = "CUPS";
        dc->device = name;
        dc->port = port ? port : "";
        QRect page = printer->pageLayout().fullRectPixels(printer->resolution());
        SetPageCaps(dc, printer->resolution(), page.width(), page.height(),
                    printer->pageLayout().fullRect(QPageLayout::Millimeter).size());
        dc->printer = std::move(printer);
        return dc;
    }
    return nullptr;
}

HDC CreateDC(const char* driver, const char* device, const char* port, const void*) {
    return MakePrinter(driver, device, port, DevKind::Printer);
}

HDC CreateIC(const char* driver, const char* device, const char* port, const void*) {
    return MakePrinter(driver, device, port, DevKind::Info);
}

static int StartDoc(HDC dc, const std::string& docName) {
    if (dc->docStarted) return -1;
    dc->ownPainter = std::make_unique<QPainter>();
    bool ok = false;
    if (dc->driver == "PDF") {
        if (dc->port.empty()) return -1;
        // The file is opened here, so that one that cannot be written fails
        // the document quietly instead of failing the painter in Qt.
        dc->pdfFile = std::make_unique<QFile>(QString::fromLocal8Bit(dc->port.c_str()));
        if (!dc->pdfFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            dc->pdfFile.reset();
            dc->ownPainter.reset();
            return -1;
        }
        dc->pdf = std::make_unique<QPdfWriter>(dc->pdfFile.get());
        dc->pdf->setResolution(PdfDpi);
        dc->pdf->setPageSize(QPageSize(QPageSize::Letter));
        dc->pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
        dc->pdf->setTitle(QString::fromLocal8Bit(docName.c_str()));
        dc->pdf->setCreator("Korv 9000");
        ok = dc->ownPainter->begin(dc->pdf.get());
    } else if (dc->printer && dc->printer->isValid()) {
        dc->printer->setDocName(QString::fromLocal8Bit(docName.c_str()));
        ok = dc->ownPainter->begin(dc->printer.get());
    }
    if (!ok) {
        dc->ownPainter.reset();
        dc->pdf.reset();
        dc->pdfFile.reset();
        return -1;
    }
    dc->painter = dc->ownPainter.get();
    dc->docStarted = true;
    dc->pageEnded = false;
    return 1;
}

static int EndDoc(HDC dc) {
    if (!dc->docStarted) return -1;
    bool ok = dc->ownPainter->end();
    dc->painter = nullptr;
    dc->ownPainter.reset();
    dc->pdf.reset();
    if (dc->pdfFile) {   // a full disk shows when the file is closed
        dc->pdfFile->close();
        ok = ok && dc->pdfFile->error() == QFileDevice::NoError;
        dc->pdfFile.reset();
    }
    dc->docStarted = false;
    return ok ? 1 : -1;
}

int Escape(HDC hdc, int escape, int count, const void* in, void*) {
    if (!ValidDC(hdc) || hdc->kind != DevKind::Printer) return 0;
    Record(hdc, [&] { return "Escape " + std::to_string(escape); });
    switch (escape) {
    case STARTDOC: {
        std::string name;
        if (in) name.assign(static_cast<const char*>(in), count > 0 ? size_t(count) : std::strlen(static_cast<const char*>(in)));
        if (auto nul = name.find('\0'); nul != std::string::npos) name.resize(nul);
        return StartDoc(hdc, name);
    }
    case NEWFRAME:
        if (!hdc->docStarted) return -1;
        hdc->pageEnded = true;
        return 1;
    case ENDDOC: return EndDoc(hdc);
    }
    return 0;
}

bool PainterReady(HDC hdc) {
    if (hdc->kind == DevKind::Picture) return hdc->painter != nullptr;
    if (hdc->kind != DevKind::Printer || !hdc->docStarted) return false;
    if (hdc->pageEnded) {
        bool ok = hdc->pdf ? hdc->pdf->newPage() : hdc->printer->newPage();
        hdc->pageEnded = false;
        if (!ok) return false;
    }
    return true;
}

void ClosePrinter(HDC hdc) {
    if (hdc->docStarted) EndDoc(hdc);
    hdc->printer.reset();
}

}  // namespace win
