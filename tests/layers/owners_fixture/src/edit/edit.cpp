// The owner writes its own variables; these lines pass.
void Lift(Atom* a) {
    Pen = 0;
    ++Shown;
    if (a && a->alink && a->X == 0) Pen = 1;
}
