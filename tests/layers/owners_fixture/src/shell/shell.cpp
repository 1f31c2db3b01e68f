// Six writes that are not the shell's to make.
void SetOpMode(int m) { OpMode = m; }
void Other(Atom* a) {
    OpMode = 2;
    Pen += 1;
    a->alink = nullptr;
    Atom** link = &a->alink;
    int local = Pen;   // reading is fine
}
namespace {
struct Box { int x0; };
void Grow(Box& b) { b.x0 = 1; }   // not a record
void Sneak() { OpMode = 3; }
}  // namespace
void Trade(int& other) { std::swap(Pen, other); }
