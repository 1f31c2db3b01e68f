// history.h — Undo and Redo of every change of the drawing.
//
// The history is a chain of images of the store, taken where the user's
// input enters the program: each command, mouse message, key and character
// of the main window runs inside a HistoryEntry. When the outermost entry
// ends, the store is compared with the image of the previous one; what
// changed becomes one step, holding the earlier image of just the records
// that changed (atoms with their payloads, bonds, structure slots) and the
// store's own head (free lists, extent, capacities). A step is swapped
// with the store to undo it, and swapped back to redo it, so every step
// always holds the other side of its change. The editors' references into
// the store (edit's EditRefs, a pending Read to Point) travel with the
// steps the same way.
//
// An input in which a bond type's or a template's run stopped half-way
// because the store ran out (edit's TakeStoppedRun) is given back whole
// when it ends: the store and the references as the input found them, no
// step, the window painted again.
//
// Input that changes no record a user sees (saves and exports, views,
// selections, mode changes, or only the scratch fields) makes no step: its
// changes join the image of where the history stands, so that an undo puts
// back exactly the drawing the next step began with.
//
// The history keeps HistoryLimit steps (profile "UndoSteps" in [Korv 9000],
// at least 1, default 100) within HistoryMemory bytes (profile "UndoMemory",
// megabytes, at least 1, default 64); the oldest go first, the newest is
// always kept.
//
// [SECTIONS] install · entries · undo and redo · figures
#pragma once

#include <cstddef>

// ---------------------------------------------------------------- install
// Registers the commands "Undo" and "Redo".
void InstallHistory();
// Forgets every step; the store as it stands becomes the first image, and
// the limits are read from the profile (start-up, after InitKorv).
void StartHistory();
// Frees every step and the image (shutdown).
void StopHistory();

// ---------------------------------------------------------------- entries
// What an input's changes are: a step of their own; part of the image of
// where the history stands (Aside); or the start of a step that a later
// input finishes: a button press (Press) and the moves with the button
// held (Drag) become one step with their release (Release). Any other
// input that makes steps, coming before the release, first makes the
// press's changes a step; input that makes none waits with them. The press of a double
// click (DoubleClick) makes one step with the click before it: the editors'
// references go back to before that click, and a step the click made
// takes in the double click's changes.
// A character (Typed) is a step; one that changes no record may have
// moved the pen for the click it posts (the pen keys of the drawing modes):
// the references from before it stay with the next step.
enum class Input { Step, Aside, Press, Drag, Release, DoubleClick, Typed };

// The scope of one input: each message of the main window, and the trash
// can's double click (its recovery). The outermost entry first takes in
// changes made outside any entry as a step, then on leaving records its
// own as kind says. Nested entries (a command sent by a command) are part
// of the outer one.
class HistoryEntry {
public:
    explicit HistoryEntry(Input kind);
    ~HistoryEntry();
    HistoryEntry(const HistoryEntry&) = delete;
    HistoryEntry& operator=(const HistoryEntry&) = delete;

private:
    Input kind_;
    bool waits_ = false;    // Aside while a press waits: no image at all
};

// The next n outermost entries are Aside whatever they are: the input a
// handler posted to finish its own step (the release and the Backspace of
// a drop on the trash can).
void JoinNextInputs(int n);

// Compares the store with the last image now and records what changed.
void TakeImage(Input kind);

// ---------------------------------------------------------------- undo and redo
bool CanUndo();
bool CanRedo();
// The drawing as it was before the last step done (after the next step
// undone), the editors' references with it; the window is repainted. A beep
// when there is nothing to undo (redo), or while a drag or a box operation
// is under way.
void Undo();
void Redo();

// ---------------------------------------------------------------- figures
constexpr int DefaultHistorySteps = 100;
constexpr int DefaultHistoryMegabytes = 64;
int HistorySteps();             // steps held
int HistoryDone();              // of which done (the rest can be redone)
std::size_t HistoryBytes();     // bytes the steps hold
int HistoryLimit();
std::size_t HistoryMemory();    // bytes all steps may hold
