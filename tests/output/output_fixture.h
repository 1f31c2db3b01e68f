// output_fixture.h — the painter tests' gallery with a PDF printer for the
// hard copy, and readers for the printed page and the clipboard picture.
#pragma once

#include "gallery.h"
#include "harness/util.h"
#include "postscript/postscript.h"
#include "render/output.h"

#include <QImage>

#include <string>

using harness::Shell;
bool Dark(const QImage& img, int x, int y);
bool DarkNear(const QImage& img, double x, double y, int reach);

class Output : public Gallery {
protected:
    void SetUp() override;
    // The printed page at 72 dpi (one pixel per point), null when pdftoppm
    // could not read it.
    QImage PrintedPage();
    // The screen painting of the drawing.
    QImage Screen();
    // A small drawing of bonds and labels, each apart from the others.
    void MakeDrawing();
};
