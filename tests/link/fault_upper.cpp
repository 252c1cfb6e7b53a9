// The upper library of the planted fault: it defines what the lower one calls.
int DefinedOnlyAbove() {
  return 41;
}
