// DELAY.exe: imports KERNEL32.dll at load time and USER32.dll and DELAYED.dll on first use, by name
// and by ordinal.
#include <windows.h>

int Named(void);
int ByOrdinal(void);

void mainCRTStartup(void) {
  DWORD sum = GetTickCount() + (DWORD)GetSystemMetrics(SM_CXSCREEN);
  sum += (DWORD)Named() + (DWORD)ByOrdinal();
  if (sum == 7) MessageBoxA(NULL, "seven", "DELAY", MB_OK);
  ExitProcess(0);
}
