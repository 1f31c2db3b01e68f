// A header of program-wide state naming its owners.
extern int OpMode;          // the mode (shell)
extern int Pen, Shown;      // the pen and whether it shows (edit)
