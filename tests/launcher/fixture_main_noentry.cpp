// A main library that lacks the entry function.
extern "C" __attribute__((visibility("default"))) int main_entry_missing(int, char **)
{
    return 0;
}
