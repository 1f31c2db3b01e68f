// check.h — whether the store's lists are sound: every record on at
// most one list, every list ends, the bonds of a structure use its own
// atoms (ends and base atoms), its points are of valid kinds on the page,
// free records point nowhere, the untouched ones are all zero. Shared by the
// store tests and korv-replay's check-store line.
#pragma once

#include "store/store.h"

#include <cmath>
#include <cstring>
#include <set>
#include <string>

// Every field of a record zero, bit for bit (a coordinate of -0.0 is a
// write). The padding between the fields is no part of the record: a copy
// of a whole record (an undo putting an image back) may carry whatever
// bytes the copy had there.
template <typename T> bool ZeroBits(const T& field) {
    const T zero{};
    return std::memcmp(&field, &zero, sizeof field) == 0;
}
inline bool AllZero(const Atom& a) {
    return ZeroBits(a.info) && ZeroBits(a.alink) && ZeroBits(a.nlink) && ZeroBits(a.payload) && ZeroBits(a.X) &&
           ZeroBits(a.Y) && ZeroBits(a.PtType);
}
inline bool AllZero(const Bond& b) {
    return ZeroBits(b.info) && ZeroBits(b.blink) && ZeroBits(b.a0) && ZeroBits(b.a1) && ZeroBits(b.hide) &&
           ZeroBits(b.Thick) && ZeroBits(b.type) && ZeroBits(b.ep0) && ZeroBits(b.ep1);
}

// "" when sound, else what is wrong. With collected set, no record may be
// nowhere (after a collection or a reset).
inline std::string StoreFault(bool collected = false) {
    std::set<const void*> seen;
    auto twice = [&](const void* r) { return !seen.insert(r).second; };
    for (int i = 0; i < MaxStrucs; ++i) {
        const Struc& s = StrucTab[i];
        if (!s.busy) continue;
        std::string slot = "slot " + std::to_string(i) + ": ";
        std::set<const Atom*> own;
        for (const Atom* a = s.alist; a; a = a->alink) {
            if (twice(a)) return slot + "record twice, again in a structure's atoms";
            own.insert(a);
            if (!ValidPtType(a->PtType)) return slot + "point of no valid kind";
            // Box operations scale and turn offsets: they must stay numbers
            // that the 16-bit origin can carry.
            if (!std::isfinite(a->X) || !std::isfinite(a->Y) || std::fabs(s.x0 + double(a->X)) > 32767 ||
                std::fabs(s.y0 + double(a->Y)) > 32767)
                return slot + "point off the 16-bit page";
        }
        if (!std::isfinite(s.Z) || s.Z <= 0) return slot + "zoom that is no size";
        for (const Bond* b = s.blist; b; b = b->blink) {
            if (twice(b)) return slot + "record twice, again in a structure's bonds";
            if (!own.count(b->a0) || !own.count(b->a1)) return slot + "bond end outside";
            if ((b->ep0 && !own.count(b->ep0)) || (b->ep1 && !own.count(b->ep1)))
                return slot + "bond base atom outside";
        }
    }
    for (const Atom* a = AVAILAtoms; a; a = a->alink) {
        if (twice(a)) return "record twice, again in the free atoms";
        if (a->payload) return "free atom with a payload";
    }
    for (const Bond* b = AVAILBonds; b; b = b->blink) {
        if (twice(b)) return "record twice, again in the free bonds";
        if (b->a0 || b->a1 || b->ep0 || b->ep1) return "free bond still points at atoms";
    }
    // The untouched records are free as well: in no list, and all zero
    // within the capacity (past it nothing can reach them). Looked at from
    // the records seen, so that a check costs what the drawing uses, not
    // the largest pools: the soak and korv-replay check after every action.
    auto untouchedAt = [](const void* r, const auto* pool, int from) {
        return r >= static_cast<const void*>(pool + from) && r < static_cast<const void*>(pool + MaxPoolRecords);
    };
    for (const void* r : seen) {
        if (untouchedAt(r, AtomPool, UntouchedAtoms())) return "an untouched atom in use";
        if (untouchedAt(r, BondPool, UntouchedBonds())) return "an untouched bond in use";
    }
    std::size_t untouched = 0;
    for (int i = UntouchedAtoms(); i < MaxAtoms; ++i, ++untouched)
        if (!AllZero(AtomPool[i])) return "untouched atom " + std::to_string(i) + " written";
    for (int i = UntouchedBonds(); i < MaxBonds; ++i, ++untouched)
        if (!AllZero(BondPool[i])) return "untouched bond " + std::to_string(i) + " written";
    if (collected && seen.size() + untouched != size_t(MaxAtoms + MaxBonds))
        return std::to_string(seen.size() + untouched) + " records accounted for";
    return "";
}
