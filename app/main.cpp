#include "shell/forms/ProgramMain.h"

int main(int argc, char** argv) { return mivo::RunMivoDesk(argc, argv); }
