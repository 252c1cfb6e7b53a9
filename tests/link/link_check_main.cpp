// The program of a link check: empty, so that all it needs is what its library pulls in.
int main() {
  return 0;
}
