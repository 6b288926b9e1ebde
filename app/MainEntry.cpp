// The one function the main library exports: the launcher calls it with its
// command line after it has created the Qt application object.
#include "app/AppStartup.h"

extern "C" __attribute__((visibility("default"))) int main_entry(int argc, char **argv)
{
    AppStartup startup(argc, argv);
    return startup.run();
}
