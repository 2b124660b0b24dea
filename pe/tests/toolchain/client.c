// CLIENT.exe: imports from KERNEL32.dll by name and from SAMPLE.dll by name and by ordinal.
#include <windows.h>

int Zeta(void);
int Alpha(void);

void mainCRTStartup(void) {
  DWORD sum = GetVersion() + GetTickCount();
  sum += (DWORD)Zeta() + (DWORD)Alpha();
  ExitProcess(sum == 7 ? 1 : 0);
}
