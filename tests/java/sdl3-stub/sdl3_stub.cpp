// An SDL 3 with a single function: the loader's tests put it beside the
// library to see a missing SDL function fail the load, with its name.
extern "C" __attribute__((visibility("default"))) int SDL_GetVersion(void)
{
    return 3000000;
}
