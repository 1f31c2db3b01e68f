// eps_fixture.h — the painter tests' gallery with the EPS writer's settings
// at their start values, the PostScript font keys in the profile, and
// readers for what was written: the document text, the body passes alone,
// and Ghostscript's rendering of a file.
#pragma once

#include "gallery.h"
#include "harness/util.h"
#include "files/dialogs.h"
#include "postscript/postscript.h"
#include "render/output.h"

#include <QImage>

#include <string>

using harness::Errors;
using harness::ReadFile;
using harness::Shell;

// What Ghostscript made of an EPS file: its messages and the page at 72 dpi
// (one pixel per point), cropped to the bounding box.
struct GsResult {
    std::string messages;
    bool ok;                    // exit status 0 and no "Error" in the messages
    QImage page;
};
GsResult RunGs(const std::string& eps, bool crop = true);

class Eps : public Gallery {
protected:
    void SetUp() override;
    void TearDown() override;

    // The bond pass or the point pass alone, as text.
    std::string Bonds();
    std::string Points();
    // A document written with the current settings into the working
    // directory; returns its text.
    std::string Export(const std::string& name = "OUT.EPS");
    // A structure of one labelled point of the given kind at (x, y).
    Struc* LabelAt(float x, float y, int type, const char* text);
};
