// ids.h — the numbers the program speaks, by name: the menu commands (as the
// menu names them), the operating modes and their sub-states. Point kinds,
// bond types, thickness codes and style slots are the store's (store.h);
// bond types and thicknesses double as the "Bonds" and "Fill-Bonds" menu
// commands, templates as the "Rings" and "Alicyclics" commands.
//
// The resource files (menu, dialogs) hold the same numbers; nothing else
// in the program writes them bare.
#pragma once

// ---------------------------------------------------------------- menu commands
enum Command : int {
    CmdStartFresh = 1,        // "Start Fresh  F1"
    CmdSetIoMode = 2,         // "Set IO Mode"
    CmdOpen = 3,              // "Open         F2"
    CmdOpenDialog = 4,        // "Open...      F3"
    CmdPasteText = 5,         // "Paste Text   F8"
    CmdSaveAs = 7,            // "Save as...   F4"
    CmdChangeGrid = 8,        // "Change Grid  g"
    CmdMergeAll = 9,          // "Merge all"
    CmdHomeAll = 10,          // "Home all"
    CmdCenterAll = 11,        // "Center all"
    CmdNormalView = 12,       // "Normal view"
    CmdFullPageView = 13,     // "Full Page view"
    CmdRedraw = 15,           // "Redraw       c"
    CmdSeeSplots = 16,        // "See Splots"
    CmdSplotFill = 17,        // no menu item: splot filling on and off
    CmdHardCopy = 18,         // "Hard Copy"
    CmdShowBounds = 19,       // "Show Bounds"
    CmdMakeEps = 20,          // "Make .EPS file"
    CmdReport = 21,           // no menu item: the diagnostic report
    CmdShowModes = 22,        // "Show Modes"
    CmdShowBonds = 23,        // "Show Bonds"
    CmdShowScroll = 24,       // "Show Scroll"
    CmdPowerUser = 25,        // "Power User?"
    CmdShowMouse = 26,        // "Show mouse"
    CmdSaveParams = 27,       // "Save Params"
    CmdLoadParams = 28,       // "Load Params"
    CmdSelectFonts = 29,      // "Select Fonts"
    CmdSeeFonts = 30,         // "See Fonts"
    CmdToClipboard = 35,      // "To ClipBoard F7"
    CmdMakePlt = 36,          // "Make .PLT file"
    CmdQuit = 37,             // "Quit"
    CmdErasePoints = 38,      // "Erase Points e"
    CmdUseTrashCan = 39,      // "Use Trash can"
    CmdSeeResources = 40,     // "See Resources"
    CmdOpenLibrary = 41,      // "Open Library F5"
    CmdF6 = 42,               // no menu item: F6 in Arrange mode, does nothing
    CmdSetBondLength = 44,    // "Set Bond Length"
    CmdMakeWpg = 45,          // "Make .WPG file"
    CmdIconClickReport = 46,  // no menu item: report icon clicks

    // The item the shell adds to the main window's system menu.
    SysAbout = 1,             // "About..." (WM_SYSCOMMAND)
    CmdZoomIn = 47,           // "Zoom In      Ctrl++": the display scale one step up
    CmdZoomOut = 48,          // "Zoom Out     Ctrl+-"
    CmdActualSize = 49,       // "Actual Size  Ctrl+0": the scale picked for this screen
    CmdShowStatus = 50,       // "Show Status": the status line below the drawing
    CmdFormula = 51,          // "Formula...": formula, mass and SMILES of the structure
    CmdExportMolecule = 52,   // "Export Molecule...": the structure as a MOL or SD file
    CmdImportMolecule = 53,   // "Import Molecule...": MOL, SD, SMILES, InChI or RXN into the drawing
    CmdPasteMolecule = 54,    // no menu item: Ctrl+V in Arrange, a molecule from the clipboard, else text
    CmdCapacity = 60,         // "Drawing capacity…": the pools, taken at once
    CmdExportPicture = 61,    // "Export Picture...": SVG, PDF or PNG of the drawing
    CmdUndo = 70,             // "Undo" (Ctrl+Z): the drawing before the last change
    CmdRedo = 71,             // "Redo" (Ctrl+Y, Ctrl+Shift+Z): the change undone last, again

    // "Bonds": thicknesses 101..105 and bond types are the store's codes
    // (Thick1.., BondSingle..); these have no code of their own.
    CmdInFront = 106,         // "In Front"
    CmdEraser = 140,          // "Eraser"

    // The three icon panels, as child window ids.
    CmdModePanel = 731,
    CmdBondPanel = 732,
    CmdTemplatePanel = 733,
};

// ---------------------------------------------------------------- private messages of the main window
// How a module below the shell asks it for work (sent or posted to hWndMain).
constexpr unsigned WM_NEXTSLIDE = 0x401;    // a running slide show takes its next step (posted after a paint)
constexpr unsigned WM_RESETEDITOR = 0x402;  // the store was emptied: the editor starts as after start-up (sent)
constexpr unsigned WM_PAINTSTRUC = 0x403;   // paint the structure lParam (a Struc*) at once (sent)
// "Read to Point": the library entry read goes to the point lParam
// (MAKELPARAM, drawing units) (sent by Arrange mode on the release).
constexpr unsigned WM_PLACELIBOBJ = 0x404;
// A drag of the structure lParam (a Struc*) was released at wParam
// (MAKELPARAM, client pixels of the main window): over the trash can the
// structure goes to the trash (sent by Arrange mode); DragReleased's answer.
constexpr unsigned WM_DRAGRELEASED = 0x405;
// A pool ran out (wParam 0 atoms, 1 bonds): the status line says how many the
// drawing holds and where to raise it (sent by the store).
constexpr unsigned WM_POOLFULL = 0x406;
// Change OpMode to wParam (an OpModeId) through the shell's SetOpMode (sent
// by AskOpMode, base/modes.h).
constexpr unsigned WM_SETOPMODE = 0x407;

// WM_COMMAND notification of a command the program sends itself rather than
// the user choosing it (no beginner's nag).
constexpr int NoteFromEditor = 1;

// ---------------------------------------------------------------- templates ("Rings", "Alicyclics")
enum TemplateId : int {
    Tpl3Ring = 301, Tpl4Ring, Tpl5Ring, TplFlat5Ring, Tpl6Ring, Tpl7Ring, Tpl8Ring, Tpl9Ring,
    TplPhenylCircle = 309, TplPhenylBonds, TplC6H6Circle, TplC6H6Bonds, TplThinPh, TplThinFatPh,
    TplC5H5Cp = 315, TplC5H5FlatCp,
    TplBoyChair1 = 317, TplBoyChair2, TplGirlChair1, TplGirlChair2,
    TplBoatView1 = 321, TplBoatView2, TplTwistBoat,
};
constexpr int FirstTemplate = Tpl3Ring;
constexpr int LastTemplate = TplTwistBoat;

// ---------------------------------------------------------------- string table
// Besides the turtle strings (under the bond type and template ids), the
// table holds the PostScript font families, "face,regular,bold,italic,bold
// italic", one per string.
constexpr int FirstPsFamily = 401;
constexpr int LastPsFamily = 411;

// ---------------------------------------------------------------- operating modes (OpMode)
enum OpModeId : int {
    ModeNone = 0,             // before start-up enters Arrange mode
    ModeDrag = 1,             // Arrange: a structure is being dragged
    ModeZoom = 2,             // Arrange: a structure's corner is being dragged
    ModeBox = 3,              // Arrange: the rubber band and the box operations
    ModeSlideShow = 10,       // a slide show runs
    ModeArrange = 900,        // "Arrange Objects"
    ModeDraw = 901,           // "Draw and Letter"
    ModeEditBonds = 902,      // "Edit Bonds"
    ModeTemplates = 903,      // "Draw Templates"
    ModeText = 904,           // text entry
};
constexpr bool IsMenuMode(int m) { return m >= ModeArrange && m <= ModeTemplates; }
constexpr bool IsEditorMode(int m) { return m >= ModeArrange && m <= ModeText; }

// ---------------------------------------------------------------- sub-states (OpMode1)
enum SubStateId : int {
    SubIdle = 0,              // every mode: nothing under way
    SubDragPen = 1,           // Draw: the pen atom is being dragged
    SubMoveWait = 4,          // Arrange (ModeBox): Move waits for its drag
    SubRotateLoop = 5,        // Arrange (ModeBox): Rotate comes back after each repaint
    SubEraser = 8,            // Draw, Edit Bonds: the eraser is armed
    SubPlaceLibObj = 9,       // Arrange: a library object is being placed
};
