// nft.h — the binary .NFT drawing format: a version byte (a 256-byte block
// follows in version 1), a count word and that many structure records.
//
// The structure record (`FReadStruc`, and `FWriteStruc` + `FWriteAtoms` +
// `FWriteBonds` in that order) is also the unit in which library entries
// and trash records store a structure; those callers pass their own KFile,
// positioned at the record, and version 2.
//
// X is stored divided by `X2Y` so that files do not depend on the display.
#pragma once

#include "files/files.h"

#include "platform/win.h"

constexpr win::BYTE NftVersion = 2;   // the version written

// Reads `FileName` and adds its structures to the drawing, painting each
// (PaintAsRead) when paint is set. Returns the last structure read, or
// null after a message or for a file of no structures.
Struc* NewReadStr(int paint);
// As NewReadStr, telling a failure (0, after its message) from a file that
// held nothing (1 with *last null).
int NewReadFile(int paint, Struc** last);
// The reading of an opened file; name is for the messages.
int NftRead(KFile& f, int paint, const char* name, Struc** last);
// One structure record: its StrucTab slot, or -1 (after a message when the
// record was bad; a failed structure is given back).
int FReadStruc(KFile& f, int version);

// Write every structure in use / only s to name cut at its "." + ".NFT".
// 1 on success, 0 after a message (0 at once for an s not in use).
int NewWriteAllStr(const char* name);
int NewWriteSelStr(const char* name, Struc* s);
// As NewWriteAllStr, into the file named exactly: a host path, dots and
// extension as they are (korv-convert).
int NftFileNamed(const char* file);
// The drawing (every structure, s null) or one structure, as a whole file.
void NftWrite(KFile& f, Struc* s);
void FWriteStruc(KFile& f, Struc* s);
// A point of no valid kind or off the page: its message, nothing written and
// f.failed set, so that the file is not committed.
void FWriteAtoms(KFile& f, Struc* s);
void FWriteBonds(KFile& f, Struc* s);
