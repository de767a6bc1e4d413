// Calls what it links.
int Low();
int High() { return Low() + 1; }
