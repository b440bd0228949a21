/*
 * Writes through a null pointer. Run as a test that is expected to fail, it
 * shows that a crashed test program ends at once with a failing status.
 */
#include <cstdio>

int main()
{
    std::puts("crashing on purpose");
    std::fflush(stdout);
    volatile int *nowhere = nullptr;
    *nowhere = 1;
    return 0;
}
