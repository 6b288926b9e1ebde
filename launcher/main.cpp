/*
 * Hands the command line to loaderMain, whose result becomes the exit code.
 */
#include "launcher/LoaderMain.h"

int main(int argc, char **argv)
{
    return loaderMain(argc, argv);
}
