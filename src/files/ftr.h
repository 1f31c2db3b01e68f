// ftr.h — the older text .FTR drawing format: one structure, CR LF lines of
// decimal numbers. Writing merges every structure into one atom list and
// one bond list; reading gives back a single structure placed at (10, 10).
// Point kinds, labels and shape sizes survive; of bond styles only "dotted".
//
// X is written as (x0 + X) * 2.4 / X2Y; Y unchanged.
#pragma once

#include "files/files.h"

#include "platform/win.h"

struct Atom;

// Reads `FileName`: the structure read, or null after a message.
Struc* ReadStr();
// The reading of an opened file (no window caption).
Struc* FtrRead(KFile& f);

// Write every structure in use / the one in slot to name cut at its "." +
// ".ftr". 1 on success, 0 after a message.
int WriteStr(const char* name);
int WriteOneStr(int slot, const char* name);
// As WriteStr, into the file named exactly: a host path, dots and
// extension as they are (korv-convert).
int FtrFileNamed(const char* file);
// The file text of every structure in use (slot < 0) or of one slot.
void FtrWrite(KFile& f, int slot);
// 1 when the structures (every one in use for slot < 0) may go to the .FTR
// file name: PowerUser, nothing the format cannot keep, or Yes to the
// question "FTR LOSES" that names what would be lost (bond styles other
// than plain or dotted, fill bonds, boxes, several structures merged).
int ConfirmFtrLoss(int slot, const char* name);

// The point text after the type prefix (buffer of PayloadBufSize bytes) /
// the payload of a point text, with PtType set to kind first.
void PayloadToText(const Atom* a, char* buffer);
void TextToPayload(Atom* a, const char* text, win::BYTE kind);

enum FtrDirection { FtrWriting, FtrReading };
// Writing: PtType -> prefix byte (134 = no prefix). Reading: prefix -> PtType.
int FtrTypeCode(int code, FtrDirection direction);
