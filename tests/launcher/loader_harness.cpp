// Runs the launcher's main function and notes its result (the process exit
// code cuts it to 8 bits) in the file named by LOADER_HARNESS_RESULTS, as
// "<process id> <result>".
#include "launcher/LoaderMain.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char **argv)
{
    const int result = loaderMain(argc, argv);
    if (const char *path = getenv("LOADER_HARNESS_RESULTS")) {
        if (FILE *file = fopen(path, "a")) {
            fprintf(file, "%d %d\n", static_cast<int>(getpid()), result);
            fclose(file);
        }
    }
    return result;
}
