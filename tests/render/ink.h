// ink.h — what a user sees of two renderings of one drawing, compared as a
// whole: the ink of each, at two levels, against the other's within a
// point; and the drawing without its labels, whose fonts differ by design
// between the outputs.
#pragma once

#include <QImage>

#include <string>

// How far two renderings agree at one ink level (grey below `below` on
// white): the share of each one's ink with no ink of the other within
// reach pixels.
struct InkAgreement {
    long refInk = 0, picInk = 0;
    double missing = 1, extra = 1;   // of the reference's ink, of the picture's
};
InkAgreement CompareInk(const QImage& ref, const QImage& pic, int below, int reach);

// The picture inks what the reference inks and only that, at any ink
// (grey and black) and at black alone, within a point (the reference's
// dots per metre say its resolution), all but 1 %; the sizes agree within a
// pixel.
void ExpectSameInk(const QImage& ref, const QImage& pic, const std::string& what);

// Labels, captions and text blocks become invisible points; every other
// point and bond stays.
void LeaveOutLabels();
