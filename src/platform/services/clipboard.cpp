// clipboard.cpp — the clipboard calls: one owner at a time, a metafile
// picture out (as SVG and PNG), plain text both ways.
//
// The program hands over a METAFILEPICT block; the picture is rendered at
// once with the GDI's SVG and PNG renderers and the clipboard keeps the
// block (and its metafile) until it is emptied, as the classic clipboard
// owned what it was given. Under the Qt front end the data goes to the
// system clipboard as "image/svg+xml", "image/png" and "text/plain"; the
// headless and console front ends keep it here, where tests read it.
//
// Text is the program's 8-bit text with CR LF line ends (the paste command
// splits lines at CR); the host's text has LF line ends, so they are
// converted on the way in and out.

#include "platform/services/services_internal.h"
#include "platform/services/services_test.h"

#include "platform/gdi/gdi_internal.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace win {

namespace {

FrontEnd frontEnd = FrontEnd::Headless;
bool isOpen = false;
HWND holder = nullptr;                 // who has it open

struct Contents {
    bool hasText = false;
    std::string text;                  // CR LF line ends
    std::string svg;
    std::vector<BYTE> png;
    HGLOBAL picture = nullptr;         // METAFILEPICT block given by the program
    HGLOBAL textBlock = nullptr;       // CF_TEXT block given in or handed out
    std::map<UINT, std::string> named; // registered formats: their bytes
    std::map<UINT, HGLOBAL> namedBlocks;   // blocks given in or handed out
};
Contents contents;

QClipboard* SystemClipboard() {
    if (frontEnd != FrontEnd::Qt || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
    return QGuiApplication::clipboard();
}

void FreePicture() {
    if (!contents.picture) return;
    METAFILEPICT mfp{};
    if (void* p = GlobalLock(contents.picture)) {
        std::memcpy(&mfp, p, sizeof mfp);
        GlobalUnlock(contents.picture);
    }
    if (mfp.hMF) DeleteMetaFile(mfp.hMF);
    GlobalFree(contents.picture);
    contents.picture = nullptr;
}

// Registered formats by number, from FirstNamedFormat: their MIME types.
constexpr UINT FirstNamedFormat = 0xC000;
std::vector<std::string> namedFormats;

void FreeBlocks() {
    FreePicture();
    if (contents.textBlock) GlobalFree(contents.textBlock);
    for (auto& [format, block] : contents.namedBlocks) GlobalFree(block);
    contents = Contents{};
}

std::string ToHostLines(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

std::string ToProgramLines(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

// Puts everything placed since the clipboard was emptied on the system
// clipboard.
void Publish() {
    QClipboard* clip = SystemClipboard();
    if (!clip) return;
    auto* mime = new QMimeData;
    if (!contents.svg.empty()) mime->setData("image/svg+xml", QByteArray::fromStdString(contents.svg));
    if (!contents.png.empty())
        mime->setData("image/png", QByteArray(reinterpret_cast<const char*>(contents.png.data()),
                                              qsizetype(contents.png.size())));
    if (contents.hasText) mime->setText(QString::fromLatin1(ToHostLines(contents.text)));
    for (const auto& [format, bytes] : contents.named)
        mime->setData(QString::fromStdString(namedFormats[format - FirstNamedFormat]), QByteArray::fromStdString(bytes));
    clip->setMimeData(mime);
}

// Points of a physical size in 0.01 mm: the program draws its picture one
// unit a point.
int Points(int hundredthsMm) { return int(std::lround(hundredthsMm * 72.0 / 2540)); }

BOOL SetPicture(HGLOBAL data) {
    if (GlobalSize(data) < sizeof(METAFILEPICT)) return FALSE;
    METAFILEPICT mfp{};
    void* p = GlobalLock(data);
    if (!p) return FALSE;
    std::memcpy(&mfp, p, sizeof mfp);
    GlobalUnlock(data);
    if (!mfp.hMF || mfp.xExt < 0 || mfp.yExt < 0) return FALSE;
    int width = Points(mfp.xExt), height = Points(mfp.yExt);
    if (contents.picture != data) FreePicture();
    contents.picture = data;
    contents.svg = MetaFileToSvg(mfp.hMF, width, height, mfp.xExt / 100.0, mfp.yExt / 100.0);
    contents.png = MetaFileToPicture(mfp.hMF, std::max(1, width), std::max(1, height), PicturePng,
                                     PictureDpiWithin(width, height, ClipboardPngDpi, MaxClipboardPixels), FALSE);
    Publish();
    return TRUE;
}

BOOL SetText(HGLOBAL data) {
    DWORD size = GlobalSize(data);
    const char* p = static_cast<const char*>(GlobalLock(data));
    if (!p) return FALSE;
    std::string text(p, strnlen(p, size));
    GlobalUnlock(data);
    if (contents.textBlock && contents.textBlock != data) GlobalFree(contents.textBlock);
    contents.textBlock = data;
    contents.hasText = true;
    contents.text = text;
    Publish();
    return TRUE;
}

// The text now on the clipboard, in the program's form.
bool CurrentText(std::string* text) {
    if (QClipboard* clip = SystemClipboard()) {
        const QMimeData* mime = clip->mimeData();
        if (!mime || !mime->hasText()) return false;
        *text = ToProgramLines(mime->text().toLatin1().toStdString());
        return true;
    }
    if (!contents.hasText) return false;
    *text = ToProgramLines(contents.text);
    return true;
}

bool IsNamed(UINT format) { return format >= FirstNamedFormat && format - FirstNamedFormat < namedFormats.size(); }

BOOL SetNamed(UINT format, HGLOBAL data) {
    const char* p = static_cast<const char*>(GlobalLock(data));
    if (!p) return FALSE;
    std::string bytes(p, strnlen(p, GlobalSize(data)));
    GlobalUnlock(data);
    auto held = contents.namedBlocks.find(format);
    if (held != contents.namedBlocks.end() && held->second != data) GlobalFree(held->second);
    contents.namedBlocks[format] = data;
    contents.named[format] = bytes;
    Publish();
    return TRUE;
}

// The bytes of a registered format now on the clipboard.
bool CurrentNamed(UINT format, std::string* bytes) {
    if (QClipboard* clip = SystemClipboard()) {
        const QMimeData* mime = clip->mimeData();
        QString type = QString::fromStdString(namedFormats[format - FirstNamedFormat]);
        if (!mime || !mime->hasFormat(type)) return false;
        *bytes = mime->data(type).toStdString();
        return true;
    }
    auto it = contents.named.find(format);
    if (it == contents.named.end()) return false;
    *bytes = it->second;
    return true;
}

bool HoldsPicture() {
    if (!contents.picture) return false;
    QClipboard* clip = SystemClipboard();
    return !clip || clip->ownsClipboard();
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
    if (isOpen && holder != owner) return FALSE;
    isOpen = true;
    holder = owner;
    return TRUE;
}

BOOL EmptyClipboard() {
    if (!isOpen) return FALSE;
    FreeBlocks();
    if (QClipboard* clip = SystemClipboard()) clip->clear();
    return TRUE;
}

BOOL SetClipboardData(UINT format, HGLOBAL data) {
    if (!isOpen || !data) return FALSE;
    switch (format) {
    case CF_METAFILEPICT: return SetPicture(data);
    case CF_TEXT: return SetText(data);
    default: return IsNamed(format) ? SetNamed(format, data) : FALSE;
    }
}

UINT RegisterClipboardFormat(const char* name) {
    if (!name || !*name) return 0;
    for (size_t i = 0; i < namedFormats.size(); ++i)
        if (namedFormats[i] == name) return FirstNamedFormat + UINT(i);
    namedFormats.push_back(name);
    return FirstNamedFormat + UINT(namedFormats.size() - 1);
}

HGLOBAL GetClipboardData(UINT format) {
    if (!isOpen) return nullptr;
    if (format == CF_METAFILEPICT) return HoldsPicture() ? contents.picture : nullptr;
    if (IsNamed(format)) {
        std::string bytes;
        if (!CurrentNamed(format, &bytes)) return nullptr;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, DWORD(bytes.size() + 1));
        char* p = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
        if (!p) {
            if (block) GlobalFree(block);
            return nullptr;
        }
        std::memcpy(p, bytes.c_str(), bytes.size() + 1);
        GlobalUnlock(block);
        auto held = contents.namedBlocks.find(format);
        if (held != contents.namedBlocks.end()) GlobalFree(held->second);
        contents.namedBlocks[format] = block;
        contents.named[format] = bytes;
        return block;
    }
    if (format != CF_TEXT) return nullptr;
    std::string text;
    if (!CurrentText(&text)) return nullptr;
    if (contents.textBlock) {
        const char* held = static_cast<const char*>(GlobalLock(contents.textBlock));
        bool same = held && text.size() < GlobalSize(contents.textBlock) &&
                    strnlen(held, GlobalSize(contents.textBlock)) == text.size() &&
                    std::memcmp(held, text.data(), text.size()) == 0;
        GlobalUnlock(contents.textBlock);
        if (same) return contents.textBlock;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, DWORD(text.size() + 1));
    if (!block) return nullptr;
    char* p = static_cast<char*>(GlobalLock(block));
    if (!p) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    // The clipboard owns what it hands out; the last one goes when it is
    // replaced or the clipboard is emptied.
    if (contents.textBlock) GlobalFree(contents.textBlock);
    contents.textBlock = block;
    return block;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    std::string text;
    if (format == CF_TEXT) return CurrentText(&text) ? TRUE : FALSE;
    if (format == CF_METAFILEPICT) return HoldsPicture() ? TRUE : FALSE;
    if (IsNamed(format)) return CurrentNamed(format, &text) ? TRUE : FALSE;
    return FALSE;
}

BOOL CloseClipboard() {
    if (!isOpen) return FALSE;
    isOpen = false;
    holder = nullptr;
    return TRUE;
}

void SetClipboardFrontEnd(FrontEnd fe) { frontEnd = fe; }

void DropClipboard() {
    FreeBlocks();
    isOpen = false;
    holder = nullptr;
}

namespace test {

std::string ClipboardSvg() { return contents.svg; }
std::vector<BYTE> ClipboardPng() { return contents.png; }
std::string ClipboardText() { return contents.hasText ? contents.text : std::string(); }

void PutClipboardText(const std::string& text) {
    FreeBlocks();
    contents.hasText = true;
    contents.text = text;
    Publish();
}

}  // namespace test

}  // namespace win
