// The typed shape parameters keep the payload byte layouts the files store:
// circle = radius, int16 fill; arc = radius, start, end, style byte; oval =
// size, angle, fill byte; packed little-endian.
#include "store_fixture.h"

#include <cstring>

namespace {

float FloatAt(const unsigned char* p, int at) {
    float v;
    std::memcpy(&v, p + at, 4);
    return v;
}

TEST_F(StoreTest, ShapeParametersKeepThePayloadLayouts) {
    Struc* s = GetStruc(4, 0);
    ASSERT_NE(s, nullptr);
    Atom* c = s->alist;
    Atom* a = c->alink;
    Atom* o = a->alink;
    Atom* plain = o->alink;

    SetCircle(c, {12.5f, 3});
    SetArc(a, {20.0f, 0.5f, 2.25f, ArcDotted});
    SetOval(o, {8.0f, -1.5f, 2});
    EXPECT_EQ(c->PtType, PtCircle);
    EXPECT_EQ(a->PtType, PtArc);
    EXPECT_EQ(o->PtType, PtOval);
    EXPECT_EQ(win::GlobalSize(c->payload), win::DWORD(CirclePayload));
    EXPECT_EQ(win::GlobalSize(a->payload), win::DWORD(ArcPayload));
    EXPECT_EQ(win::GlobalSize(o->payload), win::DWORD(OvalPayload));

    unsigned char p[PayloadBufSize] = {};
    GetPayload(c, p);
    EXPECT_EQ(FloatAt(p, 0), 12.5f);
    EXPECT_EQ(p[4] | p[5] << 8, 3);
    GetPayload(a, p);
    EXPECT_EQ(FloatAt(p, 4), 0.5f);
    EXPECT_EQ(FloatAt(p, 8), 2.25f);
    EXPECT_EQ(p[12], ArcDotted);
    GetPayload(o, p);
    EXPECT_EQ(FloatAt(p, 4), -1.5f);
    EXPECT_EQ(p[8], 2);

    ArcParams ap = GetArc(a);
    EXPECT_EQ(ap.radius, 20.0f);
    EXPECT_EQ(ap.end, 2.25f);
    EXPECT_EQ(GetOval(o).fill, 2);
    EXPECT_EQ(GetCircle(c).fill, 3);

    // The first float is the size of every round shape; rewriting it keeps
    // the rest.
    SetShapeSize(a, 40.0f);
    EXPECT_EQ(GetShapeSize(a), 40.0f);
    EXPECT_EQ(GetArc(a).start, 0.5f);
    EXPECT_EQ(GetArc(a).style, ArcDotted);
    // Other kinds, and a shape without a payload, read as zeros.
    EXPECT_EQ(GetShapeSize(plain), 0.0f);
    SetShapeSize(plain, 5.0f);
    EXPECT_EQ(plain->payload, nullptr);
    EXPECT_EQ(GetCircle(a).radius, 0.0f);
    plain->PtType = PtOval;
    EXPECT_EQ(GetOval(plain).size, 0.0f);
    EXPECT_TRUE(StoreSound());
}

}  // namespace
