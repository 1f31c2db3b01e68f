/* A record chained through alink; edit.cpp only reads its fields, shell.cpp overwrites alink. */
struct Atom { Atom* alink; float X; };
