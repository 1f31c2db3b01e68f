// eps_fixture.cpp — the EPS tests' fixture and readers.
#include "eps_fixture.h"

#include "shapes/shapes.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

using namespace win;

GsResult RunGs(const std::string& eps, bool crop)
{
    GsResult r;
    std::string png = eps + ".png";
    // An earlier picture of the same name is removed first, so a run that writes nothing leaves
    // page null instead of showing an old rendering.
    std::remove(png.c_str());
    int status = -1;
    r.messages = Shell(std::string("gs -q -dSAFER -dBATCH -dNOPAUSE ") + (crop ? "-dEPSCrop " : "") +
                           "-sDEVICE=png16m -r72 -sstdout=%stderr -sOutputFile='" + png + "' '" + eps + "'",
                       Errors::Included, &status);
    // Both tests are needed: status starts at -1 and so fails unless Shell sets it to 0, and an
    // "Error" in the messages fails the run even when the exit status is 0.
    r.ok = status == 0 && r.messages.find("Error") == std::string::npos;
    r.page.load(QString::fromStdString(png));
    return r;
}

void Eps::SetUp()
{
    Gallery::SetUp();
    ReadPoly();
    EpsPen = 2;
    EpsFor = 1;
    FillWedgies = 1;
    Landscape = CenterH = CenterV = ToPRN = 0;
    std::strcpy(EpsName, "KORV.EPS");
    EpsPageHeight = 760;
    EpsPageWidth = 570;
    zDX = zDY = 0;
    // Drops fonts kept from an earlier test in the same process, before the keys they are looked
    // up by are written below.
    DiscardPsFonts();
    FileName[0] = 0;
    const char* keys[][2] = {{"PS-Fonts", "yes"},      {"Helv00", "Helvetica"},        {"Helv10", "Helvetica-Bold"},
                             {"Helv01", "Helvetica-Oblique"}, {"Helv11", "Helvetica-BoldOblique"}, {"Symbol00", "Symbol"}};
    for (auto& k : keys) WriteProfileString("Korv 9000", k[0], k[1]);
}

void Eps::TearDown()
{
    FreePolys();
    Gallery::TearDown();
}

std::string Eps::Bonds()
{
    std::vector<BYTE> out;
    KFile f = MemoryWriter(out);
    BusyCheck(1);
    EXPECT_EQ(EpsBonds(f), 1);
    BusyCheck(0);
    return std::string(out.begin(), out.end());
}

std::string Eps::Points()
{
    std::vector<BYTE> out;
    KFile f = MemoryWriter(out);
    BusyCheck(1);
    EXPECT_EQ(EpsPoints(f), 1);
    BusyCheck(0);
    return std::string(out.begin(), out.end());
}

std::string Eps::Export(const std::string& name)
{
    // A failed export is recorded and the read still follows, because gtest's ASSERT macros need a
    // function that returns void.
    EXPECT_EQ(EpsFileNamed(h->Path(name).c_str()), 1);
    return ReadFile(h->Path(name));
}

Struc* Eps::LabelAt(float x, float y, int type, const char* text)
{
    return Make({{x, y, type, text}}, {});
}
