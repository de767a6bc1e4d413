// The planted upward call: no include names the higher library, and the
// library does not link it.
int High();
int Upward() { return High() + 1; }
