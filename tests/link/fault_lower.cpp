// A lower library that calls a function it declares and an upper library defines: the kind of
// back arrow the link check is there to refuse.
int DefinedOnlyAbove();

int CallsUpward() {
  return DefinedOnlyAbove() + 1;
}
