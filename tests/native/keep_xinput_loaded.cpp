/*
 * Windows test programs only: keeps xinput1_4.dll loaded for the program's
 * whole life.
 *
 * Wine's xinput1_4.dll (Wine 8) runs a device thread, and when the DLL is
 * freed it stops that thread by waiting for an event the thread sets just
 * before it returns. The DLL can then be unmapped while the thread is still
 * returning into it, and the program dies of a page fault at the instruction
 * after that SetEvent call. SDL frees the DLL in every SDL_Quit, so a test
 * program that starts and stops the runtime died now and then after it had
 * passed, most often under load; a program that only loads, uses and frees
 * xinput1_4.dll does the same. With one more reference held here the DLL
 * stays mapped, and at exit Wine ends the thread without that wait. Windows'
 * own XInput has no such thread; there this costs nothing.
 */
#include <windows.h>

namespace {

const HMODULE xinput_held_for_the_program = LoadLibraryW(L"xinput1_4.dll");

}  // namespace
